// A syllable still being composed (a Hangul letter before its last stroke) is in no field's
// text. Whatever saves the work or takes the field's place commits it first: every quit path,
// a switch of page, a dialog opening over the field.
#include "controller_bridge.h"
#include "kivora_app.h"
#include "quit_signals.h"
#include "screens/file_flows.h"
#include "support/test_workspace.h"
#include "support/typing.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/board/card_header.h"
#include "widgets/board/card_list_view.h"
#include "widgets/board/card_modal.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/editor/block_item.h"
#include "widgets/erd/erd_canvas.h"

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

namespace {

// The app shown and active over a workspace whose pages each test makes.
struct App {
    App()
    {
        app.resize(1280, 800);
        app.show();
        app.start();
        nextTurn();
        app.activateWindow();
        if (!QTest::qWaitForWindowActive(&app))
            qWarning("the window did not become active");
    }
    kivora::WorkspaceProvider &provider() { return workspace.provider; }
    void open(const std::string &page)
    {
        provider().navigateToPage(page);
        nextTurn();
    }
    // Types `committed`, then leaves `preedit` being composed, in the field that has the
    // keyboard.
    void typeInto(QWidget *field, const QString &committed, const QString &preedit)
    {
        field->setFocus(Qt::OtherFocusReason);
        commitText(field, committed);
        QInputMethodEvent composing(preedit, {});
        QCoreApplication::sendEvent(field, &composing);
    }
    std::string stored() { return workspace.preferences.value("kivora_workspace").value_or(""); }
    bool storedHas(const QString &text) { return QString::fromStdString(stored()).contains(text); }

    TestWorkspace workspace;
    KivoraApp app{workspace.provider};
};

// A board with one card, its window opened by a click on the card.
CardModal *openCard(App &a)
{
    const std::string board = a.provider().createPage(PageType::board).id;
    const std::string column = a.provider().getBoardColumns(board).front().id;
    a.provider().createBoardCard(board, column, "카드");
    a.open(board);
    auto *cards = a.app.findChild<CardListView *>();
    QTest::mouseClick(cards, Qt::LeftButton, {}, cards->cardRect(0).center());
    nextTurn();
    return a.app.findChild<CardModal *>(QStringLiteral("cardModal"));
}

// A diagram of one table with one column, the text of `part` clicked to edit it in place.
QWidget *openDiagramText(App &a, kivora::erd::CardPart part)
{
    const std::string page = a.provider().createPage(PageType::erd).id;
    a.provider().updateErdCanvasData(page, R"({"entities":[{"id":"e1","name":"t","x":100,"y":100,)"
                                           R"("fields":[{"id":"f1","name":"c","type":"INT"}]}]})");
    a.open(page);
    auto *canvas = a.app.findChild<ErdCanvas *>();
    const QPoint at = canvas->cardPartRect(0, part, 0).center().toPoint();
    QTest::mouseMove(canvas, at);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
    nextTurn();
    return canvas->textEditor();
}

// A field that saves as it is typed into, reached as a user reaches it.
struct Field {
    const char *name;
    std::function<QWidget *(App &)> open;
};

const Field fields[] = {
    {"page title",
     [](App &a) {
         a.open(a.provider().createPage(PageType::note).id);
         return a.app.findChild<QWidget *>(QStringLiteral("pageTitleField"));
     }},
    {"note block",
     [](App &a) {
         const std::string page = a.provider().createPage(PageType::note).id;
         const std::string block = a.provider().createBlock(page).id;
         a.open(page);
         auto *editor = a.app.findChild<BlockEditorWidget *>(QStringLiteral("blockEditor"));
         editor->focusBlock(block);
         return static_cast<QWidget *>(editor->itemAt(0)->field());
     }},
    {"board column title",
     [](App &a) {
         a.open(a.provider().createPage(PageType::board).id);
         return static_cast<QWidget *>(a.app.findChild<QLineEdit *>(QStringLiteral("columnTitle")));
     }},
    {"card window title", [](App &a) { return openCard(a)->header()->titleField(); }},
    {"card window block",
     [](App &a) {
         CardModal *modal = openCard(a);
         QTest::mouseClick(modal->findChild<QWidget *>(QStringLiteral("continueWriting")),
                           Qt::LeftButton);
         nextTurn();
         return QApplication::focusWidget();
     }},
    {"diagram table name", [](App &a) { return openDiagramText(a, kivora::erd::CardPart::name); }},
    {"diagram column name",
     [](App &a) { return openDiagramText(a, kivora::erd::CardPart::fieldName); }},
};

} // namespace

class CompositionTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Closing the window takes the syllable into the saved work, whatever field it is in.
    void closingTheWindowSavesWhatIsBeingComposed()
    {
        for (const Field &field : fields) {
            App a;
            QWidget *typed = field.open(a);
            QVERIFY2(typed, field.name);
            a.typeInto(typed, QStringLiteral("가나"), QStringLiteral("다"));
            bool closed = false;
            a.app.requestClose([&closed] { closed = true; });
            QVERIFY2(QTest::qWaitFor([&] { return closed; }), field.name);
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
        App a;
        const std::string page = a.provider().createPage(PageType::note).id;
        const std::string other = a.provider().createPage(PageType::note).id;
        a.open(page);
        a.typeInto(a.app.findChild<QWidget *>(QStringLiteral("pageTitleField")),
                   QStringLiteral("가나"), QStringLiteral("다"));
        const auto title = [&] { return qs(a.provider().store().pages.find(page)->title); };

        if (way == "quit signal") {
            std::optional<int> status;
            QuitSignals::saveForQuit(a.provider(), stderr, [&](int told) { status = told; });
            QVERIFY(QTest::qWaitFor([&] { return status.has_value(); }));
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
            QVERIFY(QTest::qWaitFor([&] {
                question = a.app.findChild<QDialog *>(QStringLiteral("quitUnsavedDialog"));
                return question && question->isVisible();
            }));
            QVERIFY(title().endsWith(QStringLiteral("가나다")));
            if (way == "quit: try again") {
                a.workspace.preferences.failWrites = false;
                QTest::mouseClick(question->findChild<QAbstractButton *>("quitTryAgain"),
                                  Qt::LeftButton);
                QVERIFY(QTest::qWaitFor([&] { return closed; }));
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
