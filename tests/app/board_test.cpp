#include "controller_bridge.h"
#include "screens/editor_screen.h"
#include "support/animation_clock.h"
#include "support/test_workspace.h"
#include "support/typing.h"
#include "theme/theme_state.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/board/board_body.h"
#include "widgets/board/board_column.h"
#include "widgets/board/card_drag.h"
#include "widgets/board/card_header.h"
#include "widgets/board/card_list_view.h"
#include "widgets/board/card_modal.h"
#include "widgets/board/new_card_input.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/emoji_picker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using kivora::BlockModel;
using kivora::PageType;

namespace {

// The editor screen, in an active window, on a new board page ("할 일", "진행 중", "완료").
struct Board {
    TestWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    std::unique_ptr<EditorScreen> screen;
    std::string page;

    explicit Board(QSize size = {1280, 800})
    {
        workspace.provider.initialize();
        nextTurn();
        theme.setLook(Look::light, false);
        screen = std::make_unique<EditorScreen>(bridge, theme);
        screen->resize(size);
        screen->show();
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen.get()))
            qWarning("the board's window did not become active");
        page = provider().createPage(PageType::board).id;
        nextTurn();
    }

    kivora::WorkspaceProvider &provider() { return workspace.provider; }
    BoardBody *body() const { return screen->findChild<BoardBody *>(QStringLiteral("boardBody")); }
    BoardColumn *column(int index) const { return body()->column(index); }
    CardListView *cards(int index) const { return column(index)->cardList(); }
    std::string columnId(int index) const { return column(index)->columnId(); }
    BlockModel block(const std::string &id) { return *provider().block(id); }

    // Cards made through the controller, as the board view would after "추가".
    std::string card(int column, const char *title)
    {
        const std::string id = provider().createBoardCard(page, columnId(column), title).id;
        nextTurn();
        return id;
    }
    std::vector<std::string> titlesOf(int column)
    {
        std::vector<std::string> titles;
        for (const BlockModel &card : provider().getColumnCards(columnId(column)))
            titles.push_back(card.text);
        return titles;
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
    QDialog *dialog(const char *name) const
    {
        for (QDialog *dialog : screen->findChildren<QDialog *>(QString::fromLatin1(name)))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
    CardModal *modal() const { return static_cast<CardModal *>(dialog("cardModal")); }
    void click(QWidget *widget, QPoint at = {})
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        nextTurn();
    }
    void clickCard(int column, int index)
    {
        click(cards(column), cards(column)->cardRect(index).center());
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focus(), Qt::Key(key), modifiers);
        nextTurn();
    }
};

} // namespace

class BoardTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The columns of a new board, their titles written as typed and never refilled: a
    // composition in progress and the caret survive the re-syncs of other changes.
    void columnTitlesAreWrittenAsTypedAndSurviveResyncs()
    {
        Board board;
        BoardBody *body = board.body();
        QVERIFY(body && body->isVisible());
        QCOMPARE(body->columnCount(), 3);
        QStringList titles;
        for (int i = 0; i < 3; ++i)
            titles << board.column(i)->titleField()->text();
        QCOMPARE(titles, (QStringList{"할 일", "진행 중", "완료"}));
        QVERIFY(body->addColumnButton()->geometry().left() > board.column(2)->geometry().right());

        QLineEdit *title = board.column(0)->titleField();
        title->setFocus();
        title->setCursorPosition(2);
        QTest::keyClicks(title, "AB");
        commitText(title, QStringLiteral("한"));
        QCOMPARE(qs(board.block(board.columnId(0)).text), QStringLiteral("할 AB한일"));

        // A syllable being composed is not stored, and nothing the board re-reads disturbs it:
        // a card in this column, a new column (the whole list walked) and a save.
        QInputMethodEvent compose(QStringLiteral("ㄱ"), {});
        QCoreApplication::sendEvent(title, &compose);
        board.card(0, "카드");
        QVERIFY(board.provider().createBoardColumn(board.page).id.size());
        board.provider().saveNow();
        board.workspace.settle();
        QVERIFY(!board.provider().isSaving());
        nextTurn();
        QCOMPARE(board.column(0)->titleField(), title);
        QCOMPARE(title->text(), QStringLiteral("할 AB한일"));
        QCOMPARE(title->cursorPosition(), 5);
        QCOMPARE(qs(board.block(board.columnId(0)).text), QStringLiteral("할 AB한일"));
        QCOMPARE(body->columnCount(), 4);
        QCOMPARE(board.column(3)->titleField()->text(), QStringLiteral("새 컬럼"));

        // "컬럼 추가": the new column at the right end, its title ready to be typed over.
        board.click(body->addColumnButton());
        QCOMPARE(body->columnCount(), 5);
        QLineEdit *added = board.column(4)->titleField();
        QCOMPARE(board.focus(), added);
        QCOMPARE(added->selectedText(), QStringLiteral("새 컬럼"));
    }

    void newCardInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("trimmed, by Enter") << "  첫 카드  " << true << QStringList{"A", "첫 카드"};
        QTest::newRow("trimmed, by 추가") << "\t둘째 " << false << QStringList{"A", "둘째"};
        QTest::newRow("only spaces") << "   " << true << QStringList{"A"};
        QTest::newRow("empty") << "" << false << QStringList{"A"};
    }

    // One input for the whole board: submitted with Enter or "추가", always closing; moved with
    // its text by "카드 추가" of another column; emptied by "취소".
    void newCardInput()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QStringList, cards);
        Board board;
        board.card(0, "A");
        BoardBody *body = board.body();
        NewCardInput *input = body->newCardInput();

        board.click(board.column(0)->addCardButton());
        QCOMPARE(body->addingColumn(), board.column(0));
        QVERIFY(input->isVisible() && !board.column(0)->addCardButton()->isVisible());
        QCOMPARE(board.focus(), input->field());
        commitText(input->field(), typed);
        if (byEnter)
            QTest::keyClick(input->field(), Qt::Key_Return);
        else
            QTest::mouseClick(input->findChild<QWidget *>(QStringLiteral("newCardAdd")),
                              Qt::LeftButton);
        nextTurn();
        QStringList stored;
        for (const std::string &title : board.titlesOf(0))
            stored << qs(title);
        QCOMPARE(stored, cards);
        QCOMPARE(board.cards(0)->cardCount(), int(cards.size()));
        QVERIFY(!body->addingColumn() && !input->isVisible());
        QVERIFY(board.column(0)->addCardButton()->isVisible());
        QVERIFY(input->field()->text().isEmpty());

        // "카드 추가" of another column takes the input there, text and all; "취소" empties it.
        board.click(board.column(0)->addCardButton());
        QTest::keyClicks(input->field(), "half");
        board.click(board.column(2)->addCardButton());
        QCOMPARE(body->addingColumn(), board.column(2));
        QVERIFY(board.column(0)->addCardButton()->isVisible());
        QCOMPARE(input->field()->text(), QStringLiteral("half"));
        QCOMPARE(board.focus(), input->field());
        board.click(input->findChild<QWidget *>(QStringLiteral("newCardCancel")));
        QVERIFY(!body->addingColumn());
        QVERIFY(board.titlesOf(2).empty());
        board.click(board.column(2)->addCardButton());
        QVERIFY(input->field()->text().isEmpty());
    }

    // Enter on a focused button does what Space and a click do: "카드 추가" opens the input,
    // which then has every letter typed; "삭제" in the column's question deletes it.
    void enterPressesTheFocusedButton()
    {
        Board board;
        BoardBody *body = board.body();
        QAbstractButton *add = board.column(0)->addCardButton();
        add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(add, Qt::Key_Return);
        nextTurn();
        QCOMPARE(board.focus(), body->newCardInput()->field());
        QTest::keyClicks(board.focus(), "API ");
        commitText(board.focus(), QStringLiteral("설계"));
        QTest::keyClick(board.focus(), Qt::Key_Return);
        nextTurn();
        QCOMPARE(board.titlesOf(0), std::vector<std::string>{"API 설계"});

        board.click(board.column(1)->deleteButton());
        QWidget *accept = board.dialog("deleteColumnConfirmDialog")
                              ->findChild<QWidget *>(QStringLiteral("deleteColumnConfirmAccept"));
        accept->setFocus(Qt::TabFocusReason);
        QTest::keyClick(accept, Qt::Key_Enter, Qt::KeypadModifier);
        nextTurn();
        QCOMPARE(body->columnCount(), 2);
    }

    // A tile shows its emoji on a line of its own, "제목 없음" for an empty title, and the notes
    // icon once the card's page has a block; the close mark shows under the pointer and deletes
    // the card with its page at once.
    void cardTilesShowWhatTheCardHolds()
    {
        Board board;
        const std::string fire = board.card(0, "불");
        board.provider().updateBoardCardEmoji(fire, "🔥");
        const std::string untitled = board.card(0, "");
        const std::string noted = board.card(0, "메모");
        nextTurn();
        CardListView *cards = board.cards(0);
        QCOMPARE(cards->cardCount(), 3);
        // The emoji has a line of its own: the tile is that much taller than its neighbour's.
        QCOMPARE(cards->emojiRect(0).top(), cards->cardRect(0).top() + 10);
        QCOMPARE(cards->cardRect(0).height(), cards->cardRect(2).height() + 26 + 2);
        QVERIFY(cards->emojiRect(1).isEmpty());
        QCOMPARE(cards->titleText(1), QStringLiteral("제목 없음"));
        QCOMPARE(cards->titleText(2), QStringLiteral("메모"));
        QVERIFY(cards->notesIconRect(2).isEmpty());

        const std::string content = *board.block(noted).linkedPageId;
        board.provider().createBlock(content);
        nextTurn();
        QVERIFY(!cards->notesIconRect(2).isEmpty());
        QVERIFY(cards->notesIconRect(0).isEmpty());
        QCOMPARE(cards->cardRect(2).bottom(), cards->notesIconRect(2).bottom() + 10);

        QVERIFY(!cards->isCloseMarkShown(1));
        QTest::mouseMove(cards, cards->cardRect(1).center());
        QVERIFY(cards->isCloseMarkShown(1));
        const QRect close = cards->closeMarkRect(1);
        QVERIFY(close.right() <= cards->cardRect(1).right() && close.width() == 12);
        board.click(cards, close.center());
        QCOMPARE(board.titlesOf(0), (std::vector<std::string>{"불", "메모"}));
        QVERIFY(!board.provider().block(untitled));
        QCOMPARE(cards->cardCount(), 2);
        QVERIFY(!board.modal()); // the close mark does not open the card
    }

    void dragAndDrop_data()
    {
        QTest::addColumn<int>("toColumn"); // -1: the gap after the second column
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::newRow("another column") << 1 << false << QStringList{"B"} << QStringList{"X", "A"};
        QTest::newRow("its own column") << 0 << false << QStringList{"B", "A"} << QStringList{"X"};
        QTest::newRow("between columns")
            << -1 << false << QStringList{"A", "B"} << QStringList{"X"};
        QTest::newRow("Escape") << 1 << true << QStringList{"A", "B"} << QStringList{"X"};
    }

    // A card follows the mouse at once: its copy keeps the grab point under the pointer, its
    // place keeps an empty tile, the column under it is framed, and a drop on a column puts it
    // at that column's bottom with its page. Escape cancels.
    void dragAndDrop()
    {
        QFETCH(int, toColumn);
        QFETCH(bool, escape);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        Board board;
        const std::string a = board.card(0, "A");
        board.card(0, "B");
        board.card(1, "X");
        const std::string content = *board.block(a).linkedPageId;
        BoardBody *body = board.body();
        CardListView *cards = board.cards(0);

        const QPoint grab = cards->cardRect(0).topLeft() + QPoint(30, 12);
        const QRect target =
            toColumn >= 0 ? board.column(toColumn)->geometry()
                          : board.column(1)->geometry().translated(board.column(1)->width() + 4, 0);
        // A point low in the target column (or beside it), in the pressed list's coordinates.
        const QPoint over = cards->mapFrom(board.column(0)->parentWidget(),
                                           QPoint(target.left() + 6, target.top() + 60));
        QTest::mouseMove(cards, grab);
        QTest::mousePress(cards, Qt::LeftButton, {}, grab);
        QTest::mouseMove(cards, grab + QPoint(0, 6));
        QTest::mouseMove(cards, over);

        CardGhost *ghost = body->dragGhost();
        QVERIFY(ghost && ghost->isVisible());
        QCOMPARE(ghost->tileGeometry().width(), 244);
        QCOMPARE(ghost->tileGeometry().topLeft(),
                 ghost->parentWidget()->mapFromGlobal(cards->mapToGlobal(over)) -
                     (grab - cards->cardRect(0).topLeft()));
        QCOMPARE(cards->cardRect(0).height(), 44);
        QCOMPARE(cards->titleText(0), QStringLiteral("A")); // the card is still listed
        QCOMPARE(body->dropTarget(), toColumn);
        for (int i = 0; i < body->columnCount(); ++i)
            QCOMPARE(board.column(i)->isDropHighlighted(), i == toColumn);
        if (toColumn >= 0) {
            // The frame runs all round, beside the cards too.
            BoardColumn *framed = board.column(toColumn);
            const AppColors &colors = board.theme.colors();
            const QColor frame = framed->grab().toImage().pixelColor(
                0, framed->cardScroll()->geometry().center().y());
            const QColor expected =
                mixColor(colors.boardColumnBg, colors.accent, colors.boardDropFrame.alphaF());
            QVERIFY2(qAbs(frame.red() - expected.red()) <= 2 &&
                         qAbs(frame.blue() - expected.blue()) <= 2,
                     qPrintable(frame.name()));
        }

        if (escape)
            QTest::keyClick(cards, Qt::Key_Escape);
        QTest::mouseRelease(cards, Qt::LeftButton, {}, over);
        nextTurn();
        QVERIFY(!body->dragGhost());
        QVERIFY(!board.screen->findChild<QWidget *>(QStringLiteral("cardDragGhost")));
        for (int i = 0; i < body->columnCount(); ++i)
            QVERIFY(!board.column(i)->isDropHighlighted());
        QStringList shown[2];
        for (int c = 0; c < 2; ++c)
            for (const std::string &title : board.titlesOf(c))
                shown[c] << qs(title);
        QCOMPARE(shown[0], first);
        QCOMPARE(shown[1], second);
        QCOMPARE(qs(*board.block(a).linkedPageId), qs(content));
        QCOMPARE(board.cards(0)->cardCount(), int(first.size()));
        QCOMPARE(board.cards(1)->cardCount(), int(second.size()));
        // No empty tile is left: every tile of these one-line cards has the same height again.
        const int tile = board.cards(1)->cardRect(0).height();
        QVERIFY(tile != 44);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < board.cards(c)->cardCount(); ++i)
                QCOMPARE(board.cards(c)->cardRect(i).height(), tile);
        QVERIFY(!board.modal()); // a drag is no click
    }

    // While a card is carried near the board's right edge the board scrolls, on the animation
    // clock; the column that scrolls under the pointer takes the drop.
    void dragNearTheEdgeScrollsTheBoard()
    {
        AnimationClock clock;
        Board board({900, 700});
        for (int i = 0; i < 4; ++i)
            board.provider().createBoardColumn(board.page);
        board.card(0, "far");
        nextTurn();
        BoardBody *body = board.body();
        QScrollBar *bar = body->scrollArea()->horizontalScrollBar();
        QVERIFY(bar->maximum() > 500);
        CardListView *cards = board.cards(0);
        QWidget *view = body->scrollArea()->viewport();

        const QPoint grab = cards->cardRect(0).center();
        const QPoint edge = cards->mapFrom(view, QPoint(view->width() - 6, 120));
        QTest::mousePress(cards, Qt::LeftButton, {}, grab);
        QTest::mouseMove(cards, grab + QPoint(8, 0));
        QTest::mouseMove(cards, edge);
        clock.advanceBy(std::chrono::milliseconds(600));
        const int scrolled = bar->value();
        QVERIFY2(scrolled > 300, qPrintable(QString::number(scrolled)));

        // Away from the edge the board stands still; the drop lands in the column now there.
        const QPoint middle = cards->mapFrom(view, QPoint(view->width() / 2, 40));
        QTest::mouseMove(cards, middle);
        clock.advanceBy(std::chrono::milliseconds(300));
        QCOMPARE(bar->value(), scrolled);
        const int target = body->dropTarget();
        QVERIFY(target > 1);
        QTest::mouseRelease(cards, Qt::LeftButton, {}, middle);
        nextTurn();
        QCOMPARE(board.titlesOf(target), std::vector<std::string>{"far"});
        QVERIFY(board.titlesOf(0).empty());
    }

    // "컬럼 삭제" asks first; "취소" leaves everything; "삭제" removes the column, its cards and
    // their pages. Without columns only "컬럼 추가" is left.
    void deletingAColumnAsksFirst()
    {
        Board board;
        const std::string card = board.card(1, "in the middle");
        const std::string content = *board.block(card).linkedPageId;
        const std::string middle = board.columnId(1);

        board.click(board.column(1)->deleteButton());
        QDialog *dialog = board.dialog("deleteColumnConfirmDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("deleteColumnConfirmTitle"))->text(),
                 QStringLiteral("컬럼 삭제"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("deleteColumnConfirmText"))->text(),
                 QStringLiteral("이 컬럼과 모든 카드를 삭제하시겠습니까?"));
        board.click(dialog->findChild<QWidget *>(QStringLiteral("deleteColumnConfirmCancel")));
        QCOMPARE(board.body()->columnCount(), 3);
        QVERIFY(board.provider().block(card));

        board.click(board.column(1)->deleteButton());
        board.click(board.dialog("deleteColumnConfirmDialog")
                        ->findChild<QWidget *>(QStringLiteral("deleteColumnConfirmAccept")));
        QCOMPARE(board.body()->columnCount(), 2);
        QVERIFY(!board.provider().block(middle) && !board.provider().block(card));
        QVERIFY(!board.provider().store().pages.find(content));

        for (int left = 2; left > 0; --left) {
            board.click(board.column(0)->deleteButton());
            board.click(board.dialog("deleteColumnConfirmDialog")
                            ->findChild<QWidget *>(QStringLiteral("deleteColumnConfirmAccept")));
        }
        QCOMPARE(board.body()->columnCount(), 0);
        QVERIFY(board.body()->addColumnButton()->isVisible());
        QCOMPARE(board.body()->addColumnButton()->x(), 24);
    }

    // The card window: opened by a click, 720 wide within the window's margins; its title
    // renames the card and its page as typed, Hangul and all, and no re-sync undoes it; the
    // emoji picker sets the card's emoji; the area below the blocks adds one.
    void theCardWindowEditsTheCardAsAPage()
    {
        Board board;
        const std::string card = board.card(0, "Plan");
        const std::string content = *board.block(card).linkedPageId;
        board.clickCard(0, 0);
        CardModal *modal = board.modal();
        QVERIFY(modal);
        QCOMPARE(modal->width(), 720);
        const QRect frame = modal->geometry();
        QCOMPARE(frame.top(), 40);
        QCOMPARE(frame.bottom(), 800 - 40 - 1);
        QCOMPARE(frame.left(), (1280 - 720) / 2);

        BlockTextField *title = modal->header()->titleField();
        QCOMPARE(title->toPlainText(), QStringLiteral("Plan"));
        QCOMPARE(board.focus(), title);
        QCOMPARE(title->textCursor().position(), 4);
        QTest::keyClicks(title, "ner");
        commitText(title, QStringLiteral(" 한글"));
        nextTurn();
        QCOMPARE(qs(board.block(card).text), QStringLiteral("Planner 한글"));
        QCOMPARE(qs(board.provider().store().pages.find(content)->title),
                 QStringLiteral("Planner 한글"));
        QCOMPARE(board.cards(0)->titleText(0), QStringLiteral("Planner 한글"));
        board.provider().saveNow();
        board.workspace.settle();
        QVERIFY(!board.provider().isSaving());
        nextTurn();
        QCOMPARE(title->toPlainText(), QStringLiteral("Planner 한글"));
        QCOMPARE(title->textCursor().position(), 10);

        title->selectAll();
        QTest::keyClick(title, Qt::Key_Backspace);
        nextTurn();
        QCOMPARE(qs(board.block(card).text), QString());
        QCOMPARE(board.cards(0)->titleText(0), QStringLiteral("제목 없음"));
        QCOMPARE(title->placeholderText(), QStringLiteral("제목 없음"));

        QAbstractButton *emoji = modal->header()->emojiButton();
        QCOMPARE(emoji->accessibleName(), QStringLiteral("아이콘 추가"));
        board.click(emoji);
        QDialog *picker = board.dialog("emojiPicker");
        QVERIFY(picker);
        board.click(picker->findChild<QWidget *>(QStringLiteral("emojiTile_12")));
        QVERIFY(!board.dialog("emojiPicker"));
        QCOMPARE(qs(board.block(card).emoji), pageIconChoices().at(12));
        QCOMPARE(emoji->accessibleName(), pageIconChoices().at(12));
        QVERIFY(!board.cards(0)->emojiRect(0).isEmpty());

        // "클릭하여 계속 작성..." gives the new block the caret, as on a note page.
        QWidget *more = modal->findChild<QWidget *>(QStringLiteral("continueWriting"));
        board.click(more);
        commitText(QApplication::focusWidget(), QStringLiteral("첫 줄"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "second");
        nextTurn();
        const std::vector<std::string> &written =
            board.provider().store().pages.find(content)->blockIds;
        QCOMPARE(written.size(), std::size_t(2));
        QCOMPARE(qs(board.provider().block(written[0])->text), QStringLiteral("첫 줄"));
        QCOMPARE(qs(board.provider().block(written[1])->text), QStringLiteral("second"));
        QCOMPARE(modal->editor()->blockCount(), 2);
        QVERIFY(!board.cards(0)->notesIconRect(0).isEmpty());
    }

    void theCardWindowCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("닫기") << "close";
        QTest::newRow("a click beside it") << "outside";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("the card deleted") << "deleted";
        QTest::newRow("its page gone") << "page";
    }

    // Escape gives the keyboard back to the card's tile.
    void theCardWindowCloses()
    {
        QFETCH(QString, how);
        Board board;
        board.card(0, "A");
        const std::string card = board.card(0, "B");
        board.clickCard(0, 1);
        CardModal *modal = board.modal();
        QVERIFY(modal);
        if (how == "close") {
            board.click(modal->findChild<QWidget *>(QStringLiteral("cardModalClose")));
        } else if (how == "outside") {
            board.click(modal->parentWidget(), QPoint(20, 400));
        } else if (how == "escape") {
            board.key(Qt::Key_Escape);
        } else if (how == "deleted") {
            board.provider().deleteBoardCard(card);
            nextTurn();
        } else {
            board.provider().deletePermanently(*board.block(card).linkedPageId);
            nextTurn();
        }
        nextTurn();
        QVERIFY(!board.modal());
        if (how == "escape") {
            QCOMPARE(board.focus(), board.cards(0));
            QCOMPARE(board.cards(0)->focusCard(), 1);
            QVERIFY(board.cards(0)->showsFocusRing());
        }
    }

    // Tab goes through the column titles, the cards, "카드 추가" and "컬럼 추가"; Enter or Space
    // opens the focused card; Control+Shift+Right carries it to the next column.
    void theKeyboardReachesEveryPart()
    {
        Board board;
        board.card(0, "A");
        board.card(0, "B");
        BoardBody *body = board.body();
        board.column(0)->titleField()->setFocus(Qt::OtherFocusReason);
        QStringList stops;
        for (int i = 0; i < 16; ++i) {
            QWidget *focus = board.focus();
            QString stop = focus->objectName();
            if (auto *cards = qobject_cast<CardListView *>(focus))
                stop += QString::number(cards->focusCard());
            stops << stop;
            if (focus == body->addColumnButton())
                break;
            board.key(Qt::Key_Tab);
        }
        QCOMPARE(stops,
                 (QStringList{"columnTitle", "columnDelete", "cardList0", "cardList1",
                              "addCardButton", "columnTitle", "columnDelete", "addCardButton",
                              "columnTitle", "columnDelete", "addCardButton", "addColumnButton"}));

        board.column(0)->titleField()->setFocus(Qt::OtherFocusReason);
        board.key(Qt::Key_Tab);
        board.key(Qt::Key_Tab);
        board.key(Qt::Key_Down);
        QCOMPARE(board.cards(0)->focusCard(), 1);
        board.key(Qt::Key_Return);
        QVERIFY(board.modal());
        QCOMPARE(board.modal()->cardId(), board.cards(0)->cardIdAt(1));
        board.key(Qt::Key_Escape);
        QVERIFY(!board.modal());
        QCOMPARE(board.focus(), board.cards(0));
        board.key(Qt::Key_Space);
        QVERIFY(board.modal());
        board.key(Qt::Key_Escape);

        board.key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(board.titlesOf(0), std::vector<std::string>{"A"});
        QCOMPARE(board.titlesOf(1), std::vector<std::string>{"B"});
        QCOMPARE(board.focus(), board.cards(1));
        QVERIFY(board.cards(1)->showsFocusRing());
    }

    // A column taller than the board scrolls its own cards; the board and the other columns
    // stay where they are, and the footer stays in sight.
    void aLongColumnScrollsItsCards()
    {
        Board board({1280, 600});
        for (int i = 0; i < 40; ++i)
            board.provider().createBoardCard(board.page, board.columnId(0),
                                             "카드 " + std::to_string(i));
        nextTurn();
        BoardColumn *column = board.column(0);
        QScrollArea *view = board.body()->scrollArea();
        QVERIFY(column->geometry().bottom() < view->viewport()->height());
        QScrollBar *cards = column->cardScroll()->verticalScrollBar();
        QVERIFY(cards->maximum() > 0);
        QVERIFY(column->addCardButton()->isVisible());
        QVERIFY(column->addCardButton()->geometry().bottom() < column->height());
        QVERIFY(board.column(1)->height() < column->height());

        const auto wheel = [](QWidget *widget) {
            QWheelEvent event(QPointF(100, 30), widget->mapToGlobal(QPointF(100, 30)), QPoint(),
                              QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(widget, &event);
        };
        wheel(column->cardScroll()->viewport());
        QVERIFY(cards->value() > 0);
        // Cards far down are read and laid out when they come into view.
        cards->setValue(cards->maximum());
        QCOMPARE(board.cards(0)->titleText(39), QStringLiteral("카드 39"));
        const QRect last = board.cards(0)->cardRect(39);
        QVERIFY(last.bottom() <= cards->value() + column->cardScroll()->viewport()->height());
        QCOMPARE(view->horizontalScrollBar()->value(), 0);
        // Beside the columns, the wheel turns the board sideways.
        for (int i = 0; i < 4; ++i)
            board.provider().createBoardColumn(board.page);
        nextTurn();
        wheel(view->viewport());
        QVERIFY(view->horizontalScrollBar()->value() > 0);
    }
};

QTEST_MAIN(BoardTest)
#include "board_test.moc"
