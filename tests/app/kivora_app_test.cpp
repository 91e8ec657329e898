#include "kivora_app.h"
#include "services/storage_service.h"
#include "support/test_workspace.h"
#include "widgets/loader_view.h"

#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

namespace {

QStringList listedTitles(const KivoraApp &app)
{
    const auto *list = app.findChild<QListWidget *>(QStringLiteral("pageList"));
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->item(i)->text();
    return titles;
}

QString shownView(const KivoraApp &app)
{
    return app.findChild<QStackedWidget *>(QStringLiteral("rootStack"))
        ->currentWidget()
        ->objectName();
}

QString labelText(const KivoraApp &app, const char *name)
{
    return app.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

} // namespace

const LoaderView *loader(const KivoraApp &app)
{
    return app.findChild<LoaderView *>(QStringLiteral("loaderView"));
}

class KivoraAppTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsTheLoaderThenTheDefaultWorkspace()
    {
        TestWorkspace workspace;
        KivoraApp app(workspace.provider);
        app.show();
        QCOMPARE(shownView(app), QStringLiteral("loaderView"));
        QVERIFY(loader(app)->error().isEmpty());

        app.start();
        nextTurn();
        QCOMPARE(shownView(app), QStringLiteral("workspaceView"));
        QCOMPARE(listedTitles(app),
                 (QStringList{QStringLiteral("시작하기"), QStringLiteral("프로젝트"),
                              QStringLiteral("노트")}));
        QCOMPARE(labelText(app, "workspaceName"),
                 QString::fromStdString(workspace.provider.store().workspaceName));
    }

    void listsAStoredWorkspaceInStoreOrderAndKeepsRowsAcrossChanges()
    {
        TestWorkspace workspace;
        {
            kivora::WorkspaceStore stored = kivora::WorkspaceStore::create(workspace.clock);
            stored.workspaceName = "우리 팀";
            for (const char *title : {"회의록", "", "Roadmap 🚀"}) {
                kivora::PageRecord page = kivora::PageRecord::create(title, workspace.clock);
                stored.rootPageIds.push_back(page.id);
                std::string id = page.id;
                stored.pages.insertOrAssign(std::move(id), std::move(page));
            }
            workspace.preferences.write(kivora::StorageService::storageKey, stored.toJsonText());
        }
        KivoraApp app(workspace.provider);
        app.start();
        QCOMPARE(labelText(app, "workspaceName"), QStringLiteral("우리 팀"));
        QCOMPARE(listedTitles(app),
                 (QStringList{QStringLiteral("회의록"), QStringLiteral("제목 없음"),
                              QStringLiteral("Roadmap 🚀")}));

        // A re-sync updates what changed and keeps the rows, so the selection survives.
        auto *list = app.findChild<QListWidget *>(QStringLiteral("pageList"));
        list->setCurrentRow(1);
        QListWidgetItem *selected = list->item(1);
        workspace.provider.updateWorkspaceName("새 이름");
        nextTurn();
        QCOMPARE(labelText(app, "workspaceName"), QStringLiteral("새 이름"));
        QCOMPARE(list->item(1), selected);
        QCOMPARE(list->currentRow(), 1);
    }

    void aStoreThatCannotBeOpenedIsReportedOnTheLoader()
    {
        TestWorkspace workspace;
        workspace.preferences.openError = "unable to open database file";
        KivoraApp app(workspace.provider);
        app.start();
        nextTurn();
        QCOMPARE(shownView(app), QStringLiteral("loaderView"));
        QVERIFY(loader(app)->error().startsWith(QStringLiteral("작업 공간을 열 수 없습니다")));
        QVERIFY(loader(app)->error().contains(QStringLiteral("unable to open database")));
    }

    // "dark" and "light" force a look; anything else follows the desktop. A change of the
    // setting repaints the open window without reopening anything.
    void theStoredThemeChoosesTheLook()
    {
        struct Case {
            const char *setting;
            bool desktopDark;
            Look look;
        } cases[] = {{"dark", false, Look::dark},  {"light", true, Look::light},
                     {"system", true, Look::dark}, {"system", false, Look::light},
                     {"", true, Look::dark},       {"Dark", false, Look::light}};
        for (const Case &c : cases)
            QCOMPARE(lookFor(c.setting, c.desktopDark), c.look);

        TestWorkspace workspace;
        KivoraApp app(workspace.provider);
        app.start();
        workspace.provider.setTheme("dark");
        nextTurn();
        QCOMPARE(app.palette().color(QPalette::Window), colorsOf(Look::dark).windowBackground);
        QCOMPARE(loader(app)->look(), Look::dark);
        workspace.provider.setTheme("light");
        nextTurn();
        QCOMPARE(app.palette().color(QPalette::Window), QColor(0xFFFFFFFF));
        QCOMPARE(app.palette().color(QPalette::Text), QColor(0xFF1A1A1A));
    }

    void anUnreadableDocumentIsReportedWithItsBackup()
    {
        TestWorkspace workspace;
        workspace.preferences.write(kivora::StorageService::storageKey, "{\"pages\": [");
        KivoraApp app(workspace.provider);
        app.start();
        QCOMPARE(shownView(app), QStringLiteral("workspaceView"));
        const auto &unreadable = workspace.provider.unreadableDocument();
        QVERIFY(unreadable.has_value());
        QVERIFY(!unreadable->backupPath.empty());
        const auto *notice = app.findChild<QLabel *>(QStringLiteral("notice"));
        QVERIFY(!notice->isHidden());
        QVERIFY(notice->text().contains(QString::fromStdString(unreadable->backupPath)));
    }
};

QTEST_MAIN(KivoraAppTest)
#include "kivora_app_test.moc"
