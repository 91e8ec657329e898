#pragma once

// The whole app shown and active over a workspace whose pages each test makes, and the ways a
// user reaches the fields of a page: for tests that go through the window as a user does.

#include "controller_bridge.h"
#include "erd/erd_layout.h"
#include "kivora_app.h"
#include "support/test_workspace.h"
#include "support/typing.h"
#include "widgets/board/card_header.h"
#include "widgets/board/card_list_view.h"
#include "widgets/board/card_modal.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/editor/block_item.h"
#include "widgets/erd/erd_canvas.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

#include <functional>

struct ShownApp {
    ShownApp()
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
    ControllerBridge &bridge() { return app.bridge(); }
    void open(const std::string &page)
    {
        provider().navigateToPage(page);
        nextTurn();
    }
    // Types `committed`, then leaves `preedit` being composed, in `field`, which takes the
    // keyboard.
    void typeInto(QWidget *field, const QString &committed, const QString &preedit = {})
    {
        field->setFocus(Qt::OtherFocusReason);
        commitText(field, committed);
        if (preedit.isEmpty())
            return;
        QInputMethodEvent composing(preedit, {});
        QCoreApplication::sendEvent(field, &composing);
    }
    // A key with Control (and `more`) pressed where the keyboard is.
    void control(int key, Qt::KeyboardModifiers more = {})
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &app, Qt::Key(key), Qt::ControlModifier | more);
        nextTurn();
    }
    std::string stored() { return workspace.preferences.value("kivora_workspace").value_or(""); }
    bool storedHas(const QString &text) { return QString::fromStdString(stored()).contains(text); }

    TestWorkspace workspace;
    KivoraApp app{workspace.provider};
};

// A board with one card, its window opened by a click on the card.
inline CardModal *openCard(ShownApp &a)
{
    const std::string board = a.provider().createPage(kivora::PageType::board).id;
    const std::string column = a.provider().getBoardColumns(board).front().id;
    a.provider().createBoardCard(board, column, "카드");
    a.open(board);
    auto *cards = a.app.findChild<CardListView *>();
    QTest::mouseClick(cards, Qt::LeftButton, {}, cards->cardRect(0).center());
    nextTurn();
    return a.app.findChild<CardModal *>(QStringLiteral("cardModal"));
}

// A diagram of one table with one column, the text of `part` clicked to edit it in place.
inline QWidget *openDiagramText(ShownApp &a, kivora::erd::CardPart part)
{
    const std::string page = a.provider().createPage(kivora::PageType::erd).id;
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

// A field of a page that saves as it is typed into, reached as a user reaches it.
struct PageField {
    const char *name;
    std::function<QWidget *(ShownApp &)> open;
};

inline const PageField pageFields[] = {
    {"page title",
     [](ShownApp &a) {
         a.open(a.provider().createPage(kivora::PageType::note).id);
         return a.app.findChild<QWidget *>(QStringLiteral("pageTitleField"));
     }},
    {"note block",
     [](ShownApp &a) {
         const std::string page = a.provider().createPage(kivora::PageType::note).id;
         const std::string block = a.provider().createBlock(page).id;
         a.open(page);
         auto *editor = a.app.findChild<BlockEditorWidget *>(QStringLiteral("blockEditor"));
         editor->focusBlock(block);
         return static_cast<QWidget *>(editor->itemAt(0)->field());
     }},
    {"board column title",
     [](ShownApp &a) {
         a.open(a.provider().createPage(kivora::PageType::board).id);
         return static_cast<QWidget *>(a.app.findChild<QLineEdit *>(QStringLiteral("columnTitle")));
     }},
    {"card window title", [](ShownApp &a) { return openCard(a)->header()->titleField(); }},
    {"card window block",
     [](ShownApp &a) {
         CardModal *modal = openCard(a);
         QTest::mouseClick(modal->findChild<QWidget *>(QStringLiteral("continueWriting")),
                           Qt::LeftButton);
         nextTurn();
         return QApplication::focusWidget();
     }},
    {"diagram table name",
     [](ShownApp &a) { return openDiagramText(a, kivora::erd::CardPart::name); }},
    {"diagram column name",
     [](ShownApp &a) { return openDiagramText(a, kivora::erd::CardPart::fieldName); }},
};
