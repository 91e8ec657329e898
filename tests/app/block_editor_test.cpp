#include "controller_bridge.h"
#include "platform/clipboard.h"
#include "screens/editor_screen.h"
#include "support/fake_clipboard.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"
#include "utils/snackbar.h"
#include "widgets/blocks/block_views.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/editor/block_item.h"
#include "widgets/editor/slash_menu_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QImage>
#include <QInputMethodEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include <memory>

using kivora::BlockType;

namespace {

struct BlockSpec {
    BlockType type;
    const char *text = "";
};

// The editor screen on a live controller, showing a note page made of the given blocks.
struct Notes {
    TestWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    FakeClipboard clipboard;
    std::unique_ptr<EditorScreen> screen;
    std::string pageId;

    explicit Notes(std::initializer_list<BlockSpec> blocks, int repeat = 1)
    {
        workspace.provider.initialize();
        bridge.setClipboard(&clipboard);
        pageId = provider().createPage(kivora::PageType::note).id;
        for (int i = 0; i < repeat; ++i)
            for (const BlockSpec &spec : blocks) {
                const std::string id = provider().createBlock(pageId).id;
                provider().convertBlockType(id, spec.type);
                provider().updateBlockText(id, spec.text);
            }
        nextTurn();
        screen = std::make_unique<EditorScreen>(bridge, theme);
        screen->resize(900, 700);
        screen->show();
        // Nothing of a test means anything on a screen that never showed.
        if (!QTest::qWaitForWindowExposed(screen.get()))
            qFatal("the editor screen was not exposed");
        nextTurn();
    }

    kivora::WorkspaceProvider &provider() { return workspace.provider; }
    BlockEditorWidget *editor() const
    {
        return screen->findChild<BlockEditorWidget *>(QStringLiteral("blockEditor"));
    }
    std::vector<std::string> ids() { return provider().store().pages.find(pageId)->blockIds; }
    std::string id(int index) { return ids().at(std::size_t(index)); }
    kivora::BlockModel block(int index) { return *provider().block(id(index)); }
    BlockItem *item(int index) const { return editor()->itemAt(index); }
    BlockTextField *field(int index) const { return item(index)->field(); }
    // The index of the block whose field has the keyboard, or -1.
    int focusedIndex() const
    {
        for (int i = 0; i < editor()->blockCount(); ++i)
            if (item(i) && item(i)->field() && item(i)->field()->hasFocus())
                return i;
        return -1;
    }
    // Gives the block the keyboard; false when it did not take it. Call inside QVERIFY.
    [[nodiscard]] bool focus(int index)
    {
        editor()->focusBlock(id(index));
        return field(index) && field(index)->hasFocus();
    }
    // A notification, as the auto-save's would bring.
    void notifyAndSync()
    {
        provider().toggleFavorite(pageId);
        nextTurn();
    }
};

void commit(QWidget *field, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(field, &event);
}

void compose(QWidget *field, const QString &preedit)
{
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(field, &event);
}

std::vector<BlockType> typesOf(Notes &notes)
{
    std::vector<BlockType> types;
    for (const std::string &id : notes.ids())
        types.push_back(notes.provider().block(id)->type);
    return types;
}

std::vector<std::string> textsOf(Notes &notes)
{
    std::vector<std::string> texts;
    for (const std::string &id : notes.ids())
        texts.push_back(notes.provider().block(id)->text);
    return texts;
}

} // namespace

class BlockEditorTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The document is the source of the shown text: typing stores every change without a
    // notification, and the notifications that follow keep the caret, the selection, the undo
    // history and a composition in progress.
    void typingSurvivesNotifications()
    {
        Notes notes({{BlockType::text, "hello"}, {BlockType::text}});
        QVERIFY(notes.focus(0));
        BlockTextField *field = notes.field(0);
        QTest::keyClicks(field, " world");
        commit(field, QStringLiteral(" 한글"));
        QCOMPARE(notes.block(0).text, std::string("hello world 한글"));

        QTextCursor cursor = field->textCursor();
        cursor.setPosition(2);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        field->setTextCursor(cursor);
        notes.notifyAndSync();
        QCOMPARE(notes.field(0), field); // the same field, not a new one
        QVERIFY(field->hasFocus());
        QCOMPARE(field->textCursor().anchor(), 2);
        QCOMPARE(field->textCursor().position(), 5);
        QVERIFY(field->document()->isUndoAvailable());

        cursor.movePosition(QTextCursor::End);
        field->setTextCursor(cursor);
        compose(field, QStringLiteral("ㄱ"));
        notes.notifyAndSync();
        notes.notifyAndSync();
        QVERIFY(field->hasFocus());
        QVERIFY(field->isComposing());
        commit(field, QStringLiteral("가"));
        QCOMPARE(notes.block(0).text, std::string("hello world 한글가"));

        // A text stored from elsewhere does not overwrite what the field shows.
        notes.provider().updateBlockText(notes.id(0), "elsewhere");
        notes.notifyAndSync();
        QCOMPARE(field->toPlainText(), QStringLiteral("hello world 한글가"));
    }

    // A text longer than a field shows at first is kept whole through typing, notifications
    // and showing the rest: the part not shown lives only in the block's document.
    void aBlockTooLongToShowAtOnceKeepsItsWholeTextThroughEdits()
    {
        std::string text;
        while (text.size() < 600'000)
            text += "긴 글 ";
        Notes notes({{BlockType::text, "short"}, {BlockType::text, text.c_str()}});
        QVERIFY(notes.focus(1));
        BlockTextField *field = notes.field(1);
        QVERIFY(hiddenTextLength(*field->document()) > 0);
        field->moveCursor(QTextCursor::Start);
        QTest::keyClick(field, Qt::Key_A);
        QCOMPARE(notes.block(1).text, "a" + text);
        notes.notifyAndSync();
        QVERIFY(field->showMoreText());
        field->moveCursor(QTextCursor::Start);
        field->moveCursor(QTextCursor::NextCharacter);
        QTest::keyClick(field, Qt::Key_B);
        QCOMPARE(notes.block(1).text, "ab" + text);
        QCOMPARE(notes.block(0).text, std::string("short"));
    }

    // A change of the list keeps the rows of the blocks still listed and reads again those
    // written since the last re-sync, in the same turn as the change included.
    void aListChangeKeepsRowsAndReadsTheBlocksWrittenWithIt()
    {
        Notes notes({{BlockType::todo, "a"}, {BlockType::text, "b"}, {BlockType::text, "c"}});
        BlockItem *first = notes.item(0);
        BlockItem *last = notes.item(2);
        notes.provider().toggleTodo(notes.id(0));
        notes.provider().createBlock(notes.pageId, notes.id(1));
        notes.provider().reorderBlocks(notes.pageId, 1, 3);
        nextTurn();
        QCOMPARE(textsOf(notes), (std::vector<std::string>{"a", "", "c", "b"}));
        QCOMPARE(notes.item(0), first);
        QCOMPARE(notes.item(2), last);
        QVERIFY(qobject_cast<TodoBlockWidget *>(first->view())->isChecked());
        QCOMPARE(notes.editor()->blockCount(), 4);
        QCOMPARE(notes.item(3)->field()->toPlainText(), QStringLiteral("b"));
    }

    void enterMakesATextBlockBelowUnlessTheKindKeepsIt_data()
    {
        QTest::addColumn<BlockType>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("newBlock");
        const int none = Qt::NoModifier;
        QTest::newRow("text") << BlockType::text << int(Qt::Key_Return) << none << true;
        QTest::newRow("bullet") << BlockType::bullet << int(Qt::Key_Return) << none << true;
        QTest::newRow("heading") << BlockType::heading2 << int(Qt::Key_Return) << none << true;
        QTest::newRow("quote") << BlockType::quote << int(Qt::Key_Return) << none << true;
        QTest::newRow("callout") << BlockType::callout << int(Qt::Key_Return) << none << true;
        QTest::newRow("todo") << BlockType::todo << int(Qt::Key_Return) << none << true;
        QTest::newRow("shift") << BlockType::bullet << int(Qt::Key_Return) << int(Qt::ShiftModifier)
                               << false;
        QTest::newRow("keypad") << BlockType::text << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                << false;
        QTest::newRow("code") << BlockType::code << int(Qt::Key_Return) << none << false;
    }

    void enterMakesATextBlockBelowUnlessTheKindKeepsIt()
    {
        QFETCH(BlockType, type);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, newBlock);
        Notes notes({{type, "item"}, {BlockType::text, "last"}});
        QVERIFY(notes.focus(0));
        QTest::keyClick(notes.field(0), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (newBlock) {
            QCOMPARE(typesOf(notes), (std::vector{type, BlockType::text, BlockType::text}));
            QCOMPARE(textsOf(notes), (std::vector<std::string>{"item", "", "last"}));
            QCOMPARE(notes.focusedIndex(), 1);
            QCOMPARE(*notes.editor()->focusedBlockId(), notes.id(1));
        } else {
            QCOMPARE(notes.ids().size(), std::size_t(2));
            QCOMPARE(notes.block(0).text, std::string("item\n"));
            QCOMPARE(notes.focusedIndex(), 0);
        }
    }

    // Enter while a syllable is composed writes the syllable first; Backspace while composing
    // edits the composition and never deletes the block.
    void compositionComesFirst()
    {
        Notes notes({{BlockType::text, "가"}, {BlockType::text}});
        QVERIFY(notes.focus(1));
        compose(notes.field(1), QStringLiteral("나"));
        QTest::keyClick(notes.field(1), Qt::Key_Backspace);
        QCOMPARE(notes.ids().size(), std::size_t(2));

        compose(notes.field(1), QStringLiteral("다"));
        QTest::keyClick(notes.field(1), Qt::Key_Return);
        QCOMPARE(textsOf(notes), (std::vector<std::string>{"가", "다", ""}));
        QVERIFY(!notes.field(1)->isComposing());
        QCOMPARE(notes.focusedIndex(), 2);
    }

    void backspaceOnAnEmptyBlock()
    {
        {
            Notes notes({{BlockType::text}});
            QVERIFY(notes.focus(0));
            QTest::keyClick(notes.field(0), Qt::Key_Backspace);
            QCOMPARE(notes.ids().size(), std::size_t(1)); // the page's last block stays
        }
        {
            Notes notes({{BlockType::text, "first"}, {BlockType::callout}});
            const std::string gone = notes.id(1);
            QVERIFY(notes.focus(1));
            QTest::keyClick(notes.field(1), Qt::Key_Backspace);
            QCOMPARE(textsOf(notes), std::vector<std::string>{"first"});
            QCOMPARE(notes.focusedIndex(), 0);
            QCOMPARE(notes.field(0)->textCursor().position(), 5); // at the end
            QVERIFY(!notes.editor()->documentOf(gone));
        }
        {
            Notes notes({{BlockType::text}, {BlockType::text, "second"}});
            QVERIFY(notes.focus(0));
            QTest::keyClick(notes.field(0), Qt::Key_Backspace);
            QCOMPARE(textsOf(notes), std::vector<std::string>{"second"});
            QCOMPARE(notes.focusedIndex(), -1);
            QVERIFY(!notes.editor()->focusedBlockId());
        }
        {
            Notes notes({{BlockType::text, "x"}, {BlockType::code}});
            QVERIFY(notes.focus(1));
            QTest::keyClick(notes.field(1), Qt::Key_Backspace);
            QCOMPARE(notes.ids().size(), std::size_t(2)); // a code block keeps its Backspace
        }
    }

    void arrowsAndControlShiftMoveBetweenBlocks()
    {
        Notes notes(
            {{BlockType::text, "a"}, {BlockType::divider}, {BlockType::text, "two\nlines"}});
        QVERIFY(!notes.item(1)->field()); // a divider takes no focus
        QVERIFY(notes.focus(0));
        QTest::keyClick(notes.field(0), Qt::Key_Down);
        QCOMPARE(notes.focusedIndex(), 2);
        QCOMPARE(notes.field(2)->textCursor().position(), 0);
        QTest::keyClick(notes.field(2), Qt::Key_Down); // to the second line, not out
        QCOMPARE(notes.focusedIndex(), 2);
        QTest::keyClick(notes.field(2), Qt::Key_Up);
        QTest::keyClick(notes.field(2), Qt::Key_Up);
        QCOMPARE(notes.focusedIndex(), 0);

        QTest::keyClick(notes.field(0), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(typesOf(notes),
                 (std::vector{BlockType::divider, BlockType::text, BlockType::text}));
        QCOMPARE(notes.focusedIndex(), 1);

        // Tab and Shift+Tab go by the page's order, not by the order the rows were made in: the
        // block made by Enter is the last row made but the third block.
        QTest::keyClick(notes.field(1), Qt::Key_Return);
        QCOMPARE(notes.focusedIndex(), 2);
        QTest::keyClick(notes.field(2), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(notes.focusedIndex(), 1);
        QTest::keyClick(notes.field(1), Qt::Key_Tab);
        QCOMPARE(notes.focusedIndex(), 2);
        QTest::keyClick(notes.field(2), Qt::Key_Tab);
        QCOMPARE(notes.focusedIndex(), 3);
    }

    // The to-do's box is on the keyboard's way: Shift+Tab from the item's text, Space to tick.
    void theTodoBoxTakesTheKeyboard()
    {
        Notes notes({{BlockType::text, "a"}, {BlockType::todo, "item"}});
        QVERIFY(notes.focus(1));
        QTest::keyClick(notes.field(1), Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *box = notes.item(1)->findChild<QWidget *>(QStringLiteral("todoCheckBox"));
        QVERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Space);
        nextTurn();
        QVERIFY(notes.block(1).checked);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(notes.focusedIndex(), 1);
        QTest::keyClick(notes.field(1), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(notes.focusedIndex(), 0);
    }

    void slashMenuOpensConvertsAndCloses()
    {
        Notes notes({{BlockType::text, "keep"}, {BlockType::text}});
        QVERIFY(notes.focus(1));
        QTest::keyClicks(notes.field(1), "/");
        nextTurn();
        QVERIFY(notes.editor()->slashMenu());
        QVERIFY(!notes.field(1)->hasFocus()); // the menu's field has the keyboard
        QCOMPARE(*notes.editor()->slashMenuBlockId(), notes.id(1));

        // Deleting the "/" closes it.
        QTest::keyClick(notes.field(1), Qt::Key_Backspace);
        QVERIFY(!notes.editor()->slashMenu());
        QCOMPARE(notes.ids().size(), std::size_t(2));

        // A click outside leaves the "/" and hands the keyboard back.
        QTest::keyClicks(notes.field(1), "/");
        nextTurn();
        QPointer<SlashMenuWidget> menu = notes.editor()->slashMenu();
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(menu->width() - 5, 5));
        QVERIFY(!notes.editor()->slashMenu());
        QCOMPARE(notes.block(1).text, std::string("/"));
        QCOMPARE(notes.focusedIndex(), 1);

        // Choosing a kind converts the block, empties it and puts the caret in it.
        QTest::keyClick(notes.field(1), Qt::Key_Backspace);
        QTest::keyClicks(notes.field(1), "/");
        nextTurn();
        QWidget *heading = notes.editor()->slashMenu()->findChild<QWidget *>(
            QStringLiteral("slashMenuItem_heading1"));
        QTest::mouseClick(heading, Qt::LeftButton);
        QCOMPARE(notes.block(1).type, BlockType::heading1);
        QCOMPARE(notes.block(1).text, std::string());
        QCOMPARE(notes.field(1)->toPlainText(), QString());
        QCOMPARE(notes.field(1)->placeholder(), QStringLiteral("제목 1"));
        QCOMPARE(notes.focusedIndex(), 1);
        QTRY_VERIFY(!menu);

        // Typed on before the menu opened: no menu.
        QTest::keyClicks(notes.field(1), "/x");
        nextTurn();
        QVERIFY(!notes.editor()->slashMenu());
        notes.field(1)->clear();

        // A divider has no field to return to.
        QTest::keyClicks(notes.field(1), "/");
        nextTurn();
        QTest::mouseClick(notes.editor()->slashMenu()->findChild<QWidget *>(
                              QStringLiteral("slashMenuItem_divider")),
                          Qt::LeftButton);
        QCOMPARE(notes.block(1).type, BlockType::divider);
        QVERIFY(!notes.item(1)->field());
    }

    void dragByTheHandleReorders_data()
    {
        QTest::addColumn<int>("from");
        // Dropped just below the top of this row, or the end; outside the page: over the top
        // bar (-1), or level with the first row but left of the page (-2).
        QTest::addColumn<int>("overRow");
        QTest::addColumn<bool>("escape"); // pressed before the drop
        QTest::addColumn<QStringList>("order");
        QTest::newRow("third above first") << 2 << 0 << false << QStringList{"C", "A", "B"};
        QTest::newRow("first below third") << 0 << 3 << false << QStringList{"B", "C", "A"};
        QTest::newRow("onto itself") << 1 << 1 << false << QStringList{"A", "B", "C"};
        QTest::newRow("over the top bar") << 2 << -1 << false << QStringList{"A", "B", "C"};
        QTest::newRow("beside the page") << 2 << -2 << false << QStringList{"A", "B", "C"};
        QTest::newRow("escape") << 2 << 0 << true << QStringList{"A", "B", "C"};
    }

    void dragByTheHandleReorders()
    {
        QFETCH(int, from);
        QFETCH(int, overRow);
        QFETCH(bool, escape);
        QFETCH(QStringList, order);
        Notes notes({{BlockType::text, "A"}, {BlockType::text, "B"}, {BlockType::text, "C"}});
        QVERIFY(notes.focus(1));
        BlockEditorWidget *editor = notes.editor();
        BlockItem *item = notes.item(from);
        QWidget *topBar = notes.screen->findChild<QWidget *>(QStringLiteral("editorTopBar"));
        QVERIFY(topBar);
        const auto targetY = [&] {
            return overRow < editor->blockCount() ? editor->rowRect(overRow).top() + 2
                                                  : editor->rowRect(overRow - 1).bottom() - 2;
        };
        QPoint target;
        if (overRow == -1)
            target = item->mapFromGlobal(topBar->mapToGlobal(topBar->rect().center()));
        else if (overRow == -2)
            target =
                item->mapFrom(editor, QPoint(-editor->mapTo(notes.screen.get(), QPoint()).x() - 40,
                                             editor->rowRect(0).top() + 2));
        else
            target = item->mapFrom(editor, QPoint(10, targetY()));
        QTest::mouseMove(item, item->dragRect().center());
        QTest::mousePress(item, Qt::LeftButton, {}, item->dragRect().center());
        QTest::mouseMove(item, item->dragRect().center() + QPoint(0, 12));
        auto *dropLine = editor->findChild<QWidget *>(QStringLiteral("blockDropLine"));
        QVERIFY(dropLine && dropLine->isVisible());
        QTest::mouseMove(item, target);
        // Where a drop would change nothing, no line says otherwise.
        QCOMPARE(dropLine->isVisible(), overRow >= 0);
        if (escape) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!dropLine->isVisible());
            QTest::mouseMove(item, target + QPoint(0, 4));
            QVERIFY2(!dropLine->isVisible(), "the drag is over");
        }
        QTest::mouseRelease(item, Qt::LeftButton, {}, target);
        QStringList texts;
        for (const std::string &text : textsOf(notes))
            texts << QString::fromStdString(text);
        QCOMPARE(texts, order);
    }

    void handlesShowForTheHoveredOrFocusedRowAndAddBelow()
    {
        Notes notes({{BlockType::text, "A"}, {BlockType::text, "B"}});
        QCOMPARE(notes.item(0)->handleOpacity(), 0.0);
        QVERIFY(notes.focus(0));
        QTRY_COMPARE(notes.item(0)->handleOpacity(), 1.0);
        QTest::mouseMove(notes.item(1), QPoint(100, 5));
        QTRY_COMPARE(notes.item(1)->handleOpacity(), 1.0);
        QTest::mouseClick(notes.item(1), Qt::LeftButton, {}, notes.item(1)->addRect().center());
        QCOMPARE(textsOf(notes), (std::vector<std::string>{"A", "B", ""}));
        QCOMPARE(notes.focusedIndex(), 2);
        QTRY_COMPARE(notes.item(0)->handleOpacity(), 0.0);
    }

    // Rows that move away from under a still pointer, by a scroll or because a row was added
    // above them, hide their handles; the row that comes under the pointer shows them.
    void handlesFollowThePointerWhenRowsMoveUnderIt()
    {
        Notes notes({{BlockType::text, "a line of text"}}, 60);
        BlockEditorWidget *editor = notes.editor();
        auto *scroll = notes.screen->findChild<QScrollArea *>(QStringLiteral("noteLayout"));
        const QPoint pointer = notes.item(3)->mapToGlobal(QPoint(200, 10));
        // The made rows whose handles show, once they have faded in or out.
        const auto rowsWithHandles = [&] {
            QList<int> rows;
            for (int i = 0; i < editor->blockCount(); ++i)
                if (notes.item(i) && notes.item(i)->handleOpacity() > 0)
                    rows << i;
            return rows;
        };
        const auto rowUnderPointer = [&] {
            for (int i = 0; i < editor->blockCount(); ++i)
                if (notes.item(i) && notes.item(i)->isVisible() &&
                    notes.item(i)->rect().contains(notes.item(i)->mapFromGlobal(pointer)))
                    return i;
            return -1;
        };
        QCursor::setPos(pointer);
        QTRY_COMPARE(rowsWithHandles(), QList<int>{3});

        scroll->verticalScrollBar()->setValue(editor->rowRect(2).top());
        nextTurn();
        const int scrolledTo = rowUnderPointer();
        QVERIFY(scrolledTo > 3);
        QTRY_COMPARE(rowsWithHandles(), QList<int>{scrolledTo});

        notes.provider().createBlock(notes.pageId, notes.id(scrolledTo - 2));
        nextTurn();
        QTRY_COMPARE(rowsWithHandles(), QList<int>{rowUnderPointer()});
        QCOMPARE(rowUnderPointer(), scrolledTo);
    }

    void viewsShowTheirKind()
    {
        Notes notes({{BlockType::text},
                     {BlockType::toggle},
                     {BlockType::image},
                     {BlockType::quote},
                     {BlockType::todo, "done"},
                     {BlockType::code, "let x = 1;"}});
        const QStringList placeholders{
            "내용을 입력하세요...", "토글 제목...",        "", "인용문...",
            "할 일 항목...",        "코드를 입력하세요..."};
        for (int i = 0; i < placeholders.size(); ++i)
            QCOMPARE(notes.field(i)->placeholder(), placeholders[i]);
        QVERIFY(qobject_cast<TextBlockWidget *>(notes.item(1)->view()));

        // The to-do's box toggles through the controller; a done item is struck through.
        auto *todo = qobject_cast<TodoBlockWidget *>(notes.item(4)->view());
        QWidget *box = todo->findChild<QWidget *>(QStringLiteral("todoCheckBox"));
        QTest::mouseClick(box, Qt::LeftButton);
        nextTurn();
        QVERIFY(notes.block(4).checked);
        QVERIFY(todo->isChecked());
        QVERIFY(notes.field(4)->font().strikeOut());
        QTest::mouseClick(box, Qt::LeftButton);
        nextTurn();
        QVERIFY(!notes.block(4).checked);
        QVERIFY(!notes.field(4)->font().strikeOut());

        // The code panel names its language and copies what the field holds now.
        auto *code = qobject_cast<CodeBlockWidget *>(notes.item(5)->view());
        QCOMPARE(code->language(), QStringLiteral("javascript"));
        QVERIFY(notes.focus(5));
        QTest::keyClicks(notes.field(5), " //");
        QTest::mouseClick(code->findChild<QWidget *>(QStringLiteral("codeCopyButton")),
                          Qt::LeftButton);
        QCOMPARE(notes.clipboard.text, std::string("let x = 1; //"));
        QVERIFY(currentSnackbar());
        QCOMPARE(currentSnackbar()->accessibleName(), QStringLiteral("코드가 복사되었습니다"));
        QTRY_VERIFY_WITH_TIMEOUT(!currentSnackbar(), 2000);
    }

    // Only rows near the view are made; the rest wait with a guessed height, and reaching one
    // (scrolling, or the keyboard) makes it.
    // The field wraps at the width it is given and grows with its text; its own resizes never
    // leave the text scrolled or wrapped at an old width.
    void fieldsWrapAtTheirWidthAndGrow()
    {
        Notes notes({{BlockType::text, "short"}, {BlockType::callout, "짧은 글"}});
        for (int index : {0, 1}) {
            QVERIFY(notes.focus(index));
            BlockTextField *field = notes.field(index);
            const int oneLine = field->height();
            QCOMPARE(field->document()->textWidth(), qreal(field->width()));
            // Typed key by key, as the caret drives the field's scrolling at each new line.
            QTest::keyClicks(field, QStringLiteral(" and more words to wrap").repeated(12));
            commit(field, QStringLiteral(" 가나다라 마바사"));
            nextTurn();
            QVERIFY2(field->height() > 2 * oneLine, qPrintable(QString::number(field->height())));
            QCOMPARE(field->height(), int(std::ceil(field->document()->size().height())));
            QCOMPARE(field->verticalScrollBar()->value(), 0);
            QCOMPARE(field->horizontalScrollBar()->value(), 0);

            const int wide = field->height();
            notes.screen->resize(600, 700);
            nextTurn();
            QCOMPARE(field->document()->textWidth(), qreal(field->width()));
            QVERIFY(field->height() > wide);
            QCOMPARE(field->height(), int(std::ceil(field->document()->size().height())));
            QCOMPARE(field->verticalScrollBar()->value(), 0);
            notes.screen->resize(900, 700);
            nextTurn();
            QCOMPARE(field->height(), wide);
        }
    }

    // Lines added by Shift+Enter or by a paste are spaced as the same text is when the page is
    // opened again, in a plain block and in one with a line height of its own (code).
    void newLinesTakeTheBlockLineHeightAtOnce()
    {
        Notes notes({{BlockType::text, "first"}, {BlockType::code, "let a;"}});
        for (int index : {0, 1}) {
            QVERIFY(notes.focus(index));
            BlockTextField *field = notes.field(index);
            const auto reopened = [&] {
                QTextDocument document;
                document.setPlainText(QString::fromStdString(notes.block(index).text));
                prepareBlockDocument(document, notes.block(index).type);
                document.setTextWidth(field->width());
                return int(std::ceil(document.size().height()));
            };
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(field, "second");
            QApplication::clipboard()->setText(QStringLiteral("third\nfourth\r\n다섯째"));
            field->paste();
            nextTurn();
            QCOMPARE(field->toPlainText().count(u'\n'), 3);
            QCOMPARE(field->textHeight(field->width()), reopened());
            QCOMPARE(field->height(), reopened());
        }
    }

    // The placeholder of an empty block stands exactly where the same words stand once typed.
    void placeholderSitsWhereTypedTextDoes()
    {
        Notes notes({{BlockType::text}, {BlockType::heading1}, {BlockType::text, "last"}});
        for (int index : {0, 1}) {
            BlockTextField *field = notes.field(index);
            // The first and last rows of ink, each row weighed by its darkest pixel against
            // the darkest of all, on white, with no caret: faint (the placeholder) or dark, the
            // same words give the same rows.
            const auto inkRows = [field] {
                QImage image(field->size(), QImage::Format_RGB32);
                image.fill(Qt::white);
                field->render(&image);
                std::vector<int> darkest(std::size_t(image.height()), 0);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        darkest[std::size_t(y)] =
                            std::max(darkest[std::size_t(y)], 255 - qGray(image.pixel(x, y)));
                const int limit = *std::max_element(darkest.begin(), darkest.end()) / 2;
                int first = -1, last = -1;
                for (int y = 0; y < image.height(); ++y)
                    if (limit > 0 && darkest[std::size_t(y)] > limit) {
                        first = first < 0 ? y : first;
                        last = y;
                    }
                return std::pair(first, last);
            };
            const auto placeholder = inkRows();
            QVERIFY(placeholder.first >= 0);
            commit(field, field->placeholder());
            nextTurn();
            QCOMPARE(field->toPlainText(), field->placeholder());
            QVERIFY(!field->hasFocus());
            // Within a pixel: the faint edge of a heading's anti-aliased ink may fall either side
            // of the limit.
            const auto typed = inkRows();
            QVERIFY2(std::abs(typed.first - placeholder.first) <= 1 &&
                         std::abs(typed.second - placeholder.second) <= 1,
                     qPrintable(QStringLiteral("typed %1-%2, placeholder %3-%4")
                                    .arg(typed.first)
                                    .arg(typed.second)
                                    .arg(placeholder.first)
                                    .arg(placeholder.second)));
        }
    }

    void longPagesMakeOnlyTheRowsInView()
    {
        Notes notes({{BlockType::text, "a line of text"}, {BlockType::heading2, "제목"}}, 500);
        BlockEditorWidget *editor = notes.editor();
        QCOMPARE(editor->blockCount(), 1000);
        QVERIFY(editor->madeRowCount() > 10);
        QVERIFY(editor->madeRowCount() < 120);
        QVERIFY(notes.item(0) && !notes.item(999));

        auto *scroll = notes.screen->findChild<QScrollArea *>(QStringLiteral("noteLayout"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        nextTurn();
        QVERIFY(notes.item(999));
        QVERIFY(!notes.item(0));
        QVERIFY(editor->madeRowCount() < 200);

        // Scrolling back up, every row the view shows is made, although rows above it turn out
        // taller or shorter than guessed as they are made.
        QScrollBar *bar = scroll->verticalScrollBar();
        while (bar->value() > 0) {
            bar->setValue(bar->value() - 700);
            const QRect shown(editor->mapFrom(scroll->viewport(), QPoint(0, 0)),
                              scroll->viewport()->size());
            for (int i = 0; i < editor->blockCount(); ++i)
                if (editor->rowRect(i).intersects(shown))
                    QVERIFY2(notes.item(i), qPrintable(QStringLiteral("row %1").arg(i)));
        }

        QVERIFY(notes.focus(0));
        QVERIFY(notes.item(0)->visibleRegion().boundingRect().height() > 0);
        QTest::keyClick(notes.field(0), Qt::Key_Up); // nothing above: stays
        QCOMPARE(notes.focusedIndex(), 0);
        notes.editor()->focusBlock(notes.id(999));
        QTest::keyClick(notes.field(999), Qt::Key_Return);
        QCOMPARE(editor->blockCount(), 1001);
        QCOMPARE(notes.focusedIndex(), 1000);
        QVERIFY(notes.item(1000)->visibleRegion().boundingRect().height() > 0);
    }
};

QTEST_MAIN(BlockEditorTest)
#include "block_editor_test.moc"
