/*
 * Runs the application window against a temporary workspace and checks what the user would see:
 * the view on top of the root stack, the workspace name, the order of the page rows, the colors
 * and the error messages. Each test builds a TestWorkspace, puts any stored document or failure in
 * place, constructs KivoraApp on its provider and calls start(). The helpers look widgets up by
 * type or object name, so the checks depend on the widget tree and not on private state. Later
 * changes go through the provider, and nextTurn() comes before the checks that follow them.
 */
#include "kivora_app.h"
#include "screens/main_screen.h"
#include "services/storage_service.h"
#include "support/animation_clock.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/toast.h"
#include "widgets/loader_view.h"
#include "widgets/sidebar/page_tree_view.h"
#include "widgets/sidebar/workspace_header.h"

#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The stack must exist and have a current page, as neither pointer is tested here; the object
// names are what the tests compare.
QString shownView(const KivoraApp &app)
{
    return app.findChild<QStackedWidget *>(QStringLiteral("rootStack"))
        ->currentWidget()
        ->objectName();
}

QString shownName(const KivoraApp &app)
{
    return app.findChild<WorkspaceHeader *>()->name();
}

// The titles of the page tree's top rows, in the order shown.
QStringList shownRootTitles(const KivoraApp &app, const kivora::WorkspaceProvider &provider)
{
    const auto *tree = app.findChild<PageTreeView *>();
    // Pairs each row's top edge with its title, so sorting gives the order on screen even where it
    // differs from rootPages(). Tops 60 and 30 come out as 30, 60.
    std::vector<std::pair<int, QString>> rows;
    for (const kivora::PageRecord *page : provider.rootPages()) {
        const QRect row = tree->partRect(SidebarSection::pages, page->id);
        // A page without a rectangle is not shown and is left out, which makes the result shorter
        // than rootPages().
        if (!row.isEmpty())
            rows.emplace_back(row.top(), pageTitleText(*page));
    }
    std::sort(rows.begin(), rows.end());
    QStringList titles;
    for (const auto &row : rows)
        titles << row.second;
    return titles;
}

} // namespace

const LoaderView *loader(const KivoraApp &app)
{
    return app.findChild<LoaderView *>(QStringLiteral("loaderView"));
}

class KivoraAppTest : public QObject {
    Q_OBJECT
private slots:
    // Keeps QStandardPaths away from the user's real data and settings folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsTheLoaderThenTheDefaultWorkspace()
    {
        // Declared before the app, so it is destroyed after it: the app works on this workspace's
        // provider.
        TestWorkspace workspace;
        KivoraApp app(workspace.provider);
        // Needed for the isVisible() check below, which is false for a child while its window is
        // hidden.
        app.show();
        QCOMPARE(shownView(app), QStringLiteral("loaderView"));
        QVERIFY(loader(app)->error().isEmpty());

        app.start();
        nextTurn();
        QCOMPARE(shownView(app), QStringLiteral("workspaceView"));
        QVERIFY(app.mainScreen() && app.mainScreen()->isVisible());
        QCOMPARE(shownRootTitles(app, workspace.provider).size(),
                 qsizetype(workspace.provider.rootPages().size()));
        QCOMPARE(shownName(app), toQString(workspace.provider.store().workspaceName));
    }

    void showsAStoredWorkspaceAndFollowsItsChanges()
    {
        TestWorkspace workspace;
        {
            kivora::WorkspaceStore stored = kivora::WorkspaceStore::create(workspace.clock);
            stored.workspaceName = "우리 팀";
            // The empty title is deliberate: its row has to show the placeholder "제목 없음".
            for (const char *title : {"회의록", "", "Roadmap 🚀"}) {
                kivora::PageRecord page = kivora::PageRecord::create(title, workspace.clock);
                stored.rootPageIds.push_back(page.id);
                // The id is copied first because the page is moved in the same call that needs its
                // key.
                std::string id = page.id;
                stored.pages.insertOrAssign(std::move(id), std::move(page));
            }
            workspace.preferences.write(kivora::StorageService::storageKey, stored.toJsonText());
        }
        KivoraApp app(workspace.provider);
        app.resize(1280, 800);
        app.start();
        // No nextTurn() comes first: the stored workspace has to be in place when start() returns.
        QCOMPARE(shownName(app), QStringLiteral("우리 팀"));
        QCOMPARE(shownRootTitles(app, workspace.provider),
                 (QStringList{QStringLiteral("회의록"), QStringLiteral("제목 없음"),
                              QStringLiteral("Roadmap 🚀")}));

        workspace.provider.updateWorkspaceName("새 이름");
        nextTurn();
        QCOMPARE(shownName(app), QStringLiteral("새 이름"));
    }

    // Of a workspace read for its first screen, the blocks that screen does not show are read
    // once it is painted, not a second later, when the read would start by itself.
    void theRestOfALargeWorkspaceIsReadOnceTheMainScreenIsPainted()
    {
        TestWorkspace workspace;
        std::size_t blocks = 0;
        {
            kivora::WorkspaceStore stored = kivora::WorkspaceStore::create(workspace.clock);
            for (const char *title : {"첫 페이지", "둘째 페이지"}) {
                kivora::PageRecord page = kivora::PageRecord::create(title, workspace.clock);
                // One block per page, two in all, so that a partial read can be told from a full
                // one.
                const kivora::BlockModel block = kivora::BlockModel::create(
                    page.id, kivora::BlockType::text, workspace.clock);
                page.blockIds.push_back(block.id);
                stored.blocks.insertOrAssign(block.id, kivora::RawBlock(block.toJsonText()));
                stored.rootPageIds.push_back(page.id);
                std::string id = page.id;
                stored.pages.insertOrAssign(std::move(id), std::move(page));
            }
            blocks = stored.blocks.size();
            workspace.preferences.write(kivora::StorageService::storageKey, stored.toJsonText());
        }
        KivoraApp app(workspace.provider);
        app.resize(1280, 800);
        app.show();
        // The remaining blocks are read after a paint, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        app.start(kivora::PreloadedWorkspace{
            kivora::StorageService::load(workspace.preferences, workspace.clock,
                                         {workspace.dataDirectory.path().toStdString(), {}},
                                         {.firstScreenFirst = true, .firstScreenFirstFrom = 0}),
            nullptr});
        // One of the two blocks is there right after start().
        QCOMPARE(workspace.provider.store().blocks.size(), std::size_t(1));
        QVERIFY(workspace.waitFor([&] { return workspace.provider.store().blocks.size() == blocks; }));
    }

    void aStoreThatCannotBeOpenedIsReportedOnTheLoader()
    {
        TestWorkspace workspace;
        // Set before start(), which is where the store gets opened.
        workspace.preferences.failOpen = true;
        KivoraApp app(workspace.provider);
        app.start();
        nextTurn();
        QCOMPARE(shownView(app), QStringLiteral("loaderView"));
        QVERIFY(loader(app)->error().startsWith(QStringLiteral("작업 공간을 열 수 없습니다")));
        QVERIFY(loader(app)->error().contains(QStringLiteral("disk unavailable")));
    }

    // "dark" and "light" force a look; anything else follows the desktop. A change of the
    // setting repaints the open window without reopening anything.
    void theStoredThemeChoosesTheLook()
    {
        // The last two rows fix the edges: an empty setting follows the desktop, and the match is
        // case-sensitive, so "Dark" on a light desktop gives light.
        struct Case {
            const char *setting;
            bool desktopDark;
            Look look;
        } cases[] = {{"dark", false, Look::dark},  {"light", true, Look::light},
                     {"system", true, Look::dark}, {"system", false, Look::light},
                     {"", true, Look::dark},       {"Dark", false, Look::light}};
        for (const Case &c : cases)
            QCOMPARE(lookFor(c.setting, c.desktopDark), c.look);

        // Outlives the app, and lets the test step the color transition instead of waiting for it.
        AnimationClock clock;
        TestWorkspace workspace;
        KivoraApp app(workspace.provider);
        app.start();
        workspace.provider.setTheme("dark");
        nextTurn();
        // The look switches at once, while the palette is compared only after the clock has gone
        // 16 ms past the transition's end.
        QCOMPARE(loader(app)->look(), Look::dark);
        clock.advanceBy(std::chrono::milliseconds(ThemeState::transitionMs + 16));
        QCOMPARE(app.palette().color(QPalette::Window), colorsOf(Look::dark).windowBackground);
        workspace.provider.setTheme("light");
        nextTurn();
        clock.advanceBy(std::chrono::milliseconds(ThemeState::transitionMs + 16));
        // Written as literal opaque colors, so a changed entry in the color table fails here,
        // unlike the dark check, which reads that table.
        QCOMPARE(app.palette().color(QPalette::Window), QColor(0xFFFFFFFF));
        QCOMPARE(app.palette().color(QPalette::Text), QColor(0xFF1A1A1A));
    }

    void anUnreadableDocumentIsReportedWithItsBackup()
    {
        TestWorkspace workspace;
        // The JSON stops inside an open array, so it cannot be parsed.
        workspace.preferences.write(kivora::StorageService::storageKey, "{\"pages\": [");
        KivoraApp app(workspace.provider);
        app.start();
        // Unlike a store that fails to open, an unreadable document still leads to the workspace
        // view.
        QCOMPARE(shownView(app), QStringLiteral("workspaceView"));
        const auto &unreadable = workspace.provider.unreadableDocument();
        QVERIFY(unreadable.has_value());
        QVERIFY(!unreadable->backupPath.empty());
        // The user is told where the unreadable document went.
        const TopRightToast *toast = TopRightToast::current();
        // Ends the test on null, before the toast is dereferenced below.
        QVERIFY(toast);
        QCOMPARE(toast->type(), ToastType::error);
        QVERIFY(toast->message().contains(QString::fromStdString(unreadable->backupPath)));
    }
};

// The .moc include has to follow the class, as Q_OBJECT is used in a source file here.
QTEST_MAIN(KivoraAppTest)
#include "kivora_app_test.moc"
