// A syllable still being composed (a Hangul letter before its last stroke) is in no field's
// text. Whatever saves the work or takes the field's place commits it first: every quit path,
// a switch of page, a dialog opening over the field.
#include "quit_signals.h"
#include "screens/file_flows.h"
#include "support/shown_app.h"
#include "widgets/blocks/block_text_field.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>

using kivora::BlockType;
using kivora::PageType;


class CompositionTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Closing the window takes the syllable into the saved work, whatever field it is in.
    void closingTheWindowSavesWhatIsBeingComposed()
    {
        for (const PageField &field : pageFields) {
            ShownApp a;
            QWidget *typed = field.open(a);
            QVERIFY2(typed, field.name);
            a.typeInto(typed, QStringLiteral("가나"), QStringLiteral("다"));
            bool closed = false;
            a.app.requestClose([&closed] { closed = true; });
            QVERIFY2(a.workspace.waitFor([&] { return closed; }), field.name);
            QVERIFY2(a.storedHas(QStringLiteral("가나다")), field.name);
        }
    }

    // The other ways work leaves a field: a quit signal, another page, a dialog over it, and
    // each answer of the question a failed save at quitting asks.
    void everyOtherWayOutTakesTheSyllableToo_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : {"quit signal", "another page", "a dialog over it",
                                "quit: save elsewhere", "quit: try again", "quit: without saving"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void everyOtherWayOutTakesTheSyllableToo()
    {
        QFETCH(QString, way);
        ShownApp a;
        const std::string page = a.provider().createPage(PageType::note).id;
        const std::string other = a.provider().createPage(PageType::note).id;
        a.open(page);
        a.typeInto(a.app.findChild<QWidget *>(QStringLiteral("pageTitleField")),
                   QStringLiteral("가나"), QStringLiteral("다"));
        const auto title = [&] { return qs(a.provider().store().pages.find(page)->title); };

        if (way == "quit signal") {
            std::optional<int> status;
            QuitSignals::saveForQuit(a.provider(), stderr, [&](int told) { status = told; });
            QVERIFY(a.workspace.waitFor([&] { return status.has_value(); }));
            QCOMPARE(*status, 0);
            QVERIFY(a.storedHas(QStringLiteral("가나다")));
        } else if (way == "another page") {
            a.open(other);
            QVERIFY(title().endsWith(QStringLiteral("가나다")));
        } else if (way == "a dialog over it") {
            importWorkspace(&a.app, *a.app.findChild<ControllerBridge *>(), a.app.theme());
            QVERIFY(title().endsWith(QStringLiteral("가나다")));
        } else {
            // The store refuses: the question comes, and whatever is answered had the syllable.
            a.workspace.preferences.failWrites = true;
            bool closed = false;
            a.app.requestClose([&closed] { closed = true; });
            QDialog *question = nullptr;
            QVERIFY(a.workspace.waitFor([&] {
                question = a.app.findChild<QDialog *>(QStringLiteral("quitUnsavedDialog"));
                return question && question->isVisible();
            }));
            QVERIFY(title().endsWith(QStringLiteral("가나다")));
            if (way == "quit: try again") {
                a.workspace.preferences.failWrites = false;
                QTest::mouseClick(question->findChild<QAbstractButton *>("quitTryAgain"),
                                  Qt::LeftButton);
                QVERIFY(a.workspace.waitFor([&] { return closed; }));
                QVERIFY(a.storedHas(QStringLiteral("가나다")));
            } else if (way == "quit: without saving") {
                QTest::mouseClick(question->findChild<QAbstractButton *>("quitWithoutSaving"),
                                  Qt::LeftButton);
                QVERIFY(closed);
            } else {
                // Without a file dialog the export goes to the home folder.
                QTemporaryDir home;
                const QByteArray realHome = qgetenv("HOME");
                qputenv("HOME", home.path().toUtf8());
                QTest::mouseClick(question->findChild<QAbstractButton *>("quitSaveElsewhere"),
                                  Qt::LeftButton);
                qputenv("HOME", realHome);
                QVERIFY(closed);
                const QStringList kept = QDir(home.path()).entryList({"kivora_*.json"});
                QCOMPARE(kept.size(), 1);
                QFile file(home.filePath(kept.front()));
                QVERIFY(file.open(QIODevice::ReadOnly));
                QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("가나다")));
            }
        }
    }
};

QTEST_MAIN(CompositionTest)
#include "composition_test.moc"
