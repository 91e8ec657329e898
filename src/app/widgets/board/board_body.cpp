/*
 * Builds a board as a row of columns in an area that scrolls sideways, and turns clicks, keys and
 * typed text into operations on the provider. Those operations run through perform, and the
 * columns follow from the bridge's change signal instead of being edited by the handler. A handler
 * that needs the result on screen at once calls flush, then finds its column or card again. One
 * new-card input serves the whole board and moves between columns, with m_addingColumn holding the
 * id of the column that has it. Columns are placed by hand from their index in m_columns.
 */
#include "widgets/board/board_body.h"

#include "board/board_layout.h"
#include "controller_bridge.h"
#include "models/page_model.h"
#include "providers/workspace_changes.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/board/board_column.h"
#include "widgets/board/card_drag.h"
#include "widgets/board/card_list_view.h"
#include "widgets/board/card_modal.h"
#include "widgets/board/new_card_input.h"
#include "widgets/common/guarded.h"
#include "widgets/common/question_dialog.h"
#include "widgets/common/text_button.h"
#include "widgets/common/thin_scroll_bar.h"
#include "widgets/common/toast.h"
#include "widgets/common/undo_offer.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace kivora::board;

BoardBody::BoardBody(const PageBodyContext &context, QWidget *parent)
    : PageBody(parent), m_bridge(context.bridge), m_theme(context.theme)
{
    setObjectName(QStringLiteral("boardBody"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addCanvasHeader(column, context);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("boardScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Resizes and wheel turns reach the viewport, not this widget, so eventFilter has to watch it.
    m_scroll->viewport()->installEventFilter(this);
    useThinScrollBar(m_scroll, m_theme, &AppColors::boardColumnBorder, boardInsetX, Qt::Horizontal);
    m_row = new QWidget;
    m_row->setObjectName(QStringLiteral("boardRow"));
    // The scroll area owns the row from here on but does not size it: placeColumns does that.
    m_scroll->setWidget(m_row);
    m_row->setAutoFillBackground(false); // setWidget() turned it on
    column->addWidget(m_scroll, 1);

    TextButton::Style addStyle = boardAddButtonStyle();
    addStyle.frame = &AppColors::boardColumnBorder;
    addStyle.paddingX = 12;
    addStyle.height = addColumnHeight;
    addStyle.radius = columnRadius;
    auto *addColumn = new TextButton(QStringLiteral("컬럼 추가"), addStyle, m_theme, m_row);
    addColumn->setObjectName(QStringLiteral("addColumnButton"));
    addColumn->setFixedWidth(addColumnWidth);
    m_addColumn = addColumn;
    connect(m_addColumn, &QAbstractButton::clicked, this, &BoardBody::addColumn);

    m_input = new NewCardInput(m_theme, this);
    m_input->hide();
    connect(m_input, &NewCardInput::submitted, this, &BoardBody::_submitNewCard);
    connect(m_input, &NewCardInput::cancelled, this, &BoardBody::cancelAdding);

    m_edgeScroller = new EdgeScroller(m_scroll->horizontalScrollBar(), this);
    m_edgeScroller->onScrolled = [this] {
        // The columns moved under a pointer that stands still.
        if (m_drag)
            dragMoved(m_drag->pointer);
    };

    connect(&m_bridge, &ControllerBridge::changed, this, &BoardBody::onChanged);
    // An undone or redone step shows where it was made: its card, or its column, in view.
    connect(&m_bridge, &ControllerBridge::stepShown, this,
            [this](const kivora::WorkspaceEdit::Where &where) {
                // The card window over the board shows its own step.
                if (!where.blockId || (m_modal && m_modal->isVisible()))
                    return;
                // The id may name a card or a column. Cards are looked up first, and an id that is
                // neither on this board moves nothing.
                if (columnOfCard(*where.blockId))
                    focusCard(*where.blockId, true);
                else if (BoardColumn *column = columnById(*where.blockId)) {
                    m_scroll->ensureWidgetVisible(column, 0, 0);
                    column->titleField()->setFocus(Qt::OtherFocusReason);
                }
            });
}

BoardBody::~BoardBody()
{
    // A drag may still be running when the board goes away, so it is ended while the members are
    // still there.
    endDrag();
}

void BoardBody::showPage(const kivora::PageRecord &page)
{
    // Showing the same page again leaves the columns, the scroll position and a half-typed card as
    // they are.
    if (page.id == m_pageId)
        return;
    // Another board: nothing of the previous one is kept.
    clearBoard();
    m_pageId = page.id;
    setProperty("pageId", toQString(page.id));
    sync(kivora::WorkspaceChanges::of(kivora::WorkspaceChanges::store), true);
}

void BoardBody::scrollToTop()
{
    m_scroll->horizontalScrollBar()->setValue(0);
}

// Null when no column has the id. Handlers that act later keep an id and ask here, since a sync
// may have removed the column meanwhile.
BoardColumn *BoardBody::columnById(const std::string &columnId) const
{
    for (BoardColumn *column : m_columns)
        if (column->columnId() == columnId)
            return column;
    return nullptr;
}

CardModal *BoardBody::cardModal() const
{
    return m_modal;
}

// Also null when an id is recorded but its column has left the board, so callers check the result
// and not m_addingColumn.
BoardColumn *BoardBody::addingColumn() const
{
    return m_addingColumn ? columnById(*m_addingColumn) : nullptr;
}

// A card listed by two columns is found in the leftmost one. The search goes through the lists'
// ids, so it also finds cards not read yet.
BoardColumn *BoardBody::columnOfCard(const std::string &cardId) const
{
    for (BoardColumn *column : m_columns)
        if (column->cardList()->indexOf(cardId) >= 0)
            return column;
    return nullptr;
}

// The result is true when the operation went through, and callers stop on false. Operations
// capture the caller's locals by reference, so they must run before this returns and must not be
// kept.
bool BoardBody::perform(const QString &failure,
                        const std::function<void(kivora::WorkspaceProvider &)> &operation)
{
    return guarded(
        this, m_theme, [&] { operation(m_bridge.provider()); }, failure);
}

// --- columns

BoardColumn *BoardBody::makeColumn(const kivora::BlockModel &block)
{
    auto *column = new BoardColumn(m_theme, block.id, toQString(block.text), m_row);
    // The handlers below outlive the block they were made from, so they hold their own copy of its
    // id.
    const std::string id = block.id;
    connect(column, &BoardColumn::titleEdited, this, [this, id](const kivora::TextSplice &change) {
        perform(QStringLiteral("변경 실패"),
                [&](kivora::WorkspaceProvider &provider) { provider.updateBlockText(id, change); });
    });
    connect(column, &BoardColumn::deleteClicked, this, [this, id] { confirmDeleteColumn(id); });
    connect(column, &BoardColumn::addCardClicked, this, [this, id] { startAdding(id); });

    CardListView *cards = column->cardList();
    // The list asks for a card's contents through this, which keeps the reading of cards in the
    // board, where m_cards is.
    cards->setCardLoader([this](BoardCard &card) { loadCard(card); });
    connect(
        cards, &CardListView::cardActivated, this,
        [this](const QString &card, bool byKeyboard) { openCard(toStdString(card), byKeyboard); });
    connect(cards, &CardListView::deleteRequested, this, [this](const QString &card) {
        // The block is copied before the deletion because the undo offer names the card by its
        // text. A card already gone deletes nothing and offers nothing.
        const std::optional<kivora::BlockModel> deleted = m_bridge.provider().block(toStdString(card));
        if (deleted && perform(QStringLiteral("카드 삭제 실패"),
                               [&card](kivora::WorkspaceProvider &provider) {
                                   provider.deleteBoardCard(toStdString(card));
                               }))
            offerUndo(this, m_bridge, m_theme, QStringLiteral("카드를 삭제했습니다"),
                      deleted->text.empty() ? QStringLiteral("제목 없음")
                                            : toShownTitle(deleted->text));
    });
    connect(cards, &CardListView::moveRequested, this,
            [this, column](const QString &card, int direction) {
                moveToNeighbour(toStdString(card), column, direction);
            });
    connect(cards, &CardListView::dragStarted, this,
            [this, column](const QString &card, const QPoint &grab, const QPoint &globalPos) {
                dragStarted(column, toStdString(card), grab, globalPos);
            });
    connect(cards, &CardListView::dragMoved, this, &BoardBody::dragMoved);
    connect(cards, &CardListView::dragDropped, this, &BoardBody::dragDropped);
    connect(cards, &CardListView::dragCancelled, this, &BoardBody::endDrag);
    // A child added to a parent that is already visible stays hidden until it is shown.
    column->show();
    return column;
}

void BoardBody::placeColumns()
{
    const QSize view = m_scroll->viewport()->size();
    // A viewport lower than the two insets together gives 0, never a negative height.
    const int available = std::max(0, view.height() - boardInsetTop - boardInsetBottom);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        m_columns[i]->setAvailableHeight(available);
        m_columns[i]->move(columnLeft(i), boardInsetTop);
    }
    // The button takes the place after the last column: with three columns they use indexes 0 to 2
    // and the button 3.
    m_addColumn->move(addColumnLeft(m_columns.size()), boardInsetTop);
    // A row wider than the viewport is what makes the board scroll sideways. Its height is the
    // viewport's, so nothing is left to scroll vertically.
    m_row->resize(boardWidth(m_columns.size()), view.height());
}

// Needed again whenever the input changes its column, since the footer then offers other widgets.
// Each setTabOrder call links one pair, so the chain is built whole first and then linked
// neighbour by neighbour.
void BoardBody::updateTabOrder()
{
    // Left to right, each column from its title down to its footer, then "컬럼 추가".
    std::vector<QWidget *> chain;
    for (BoardColumn *column : m_columns) {
        chain.push_back(column->titleField());
        chain.push_back(column->deleteButton());
        chain.push_back(column->cardList());
        if (column->showsInput()) {
            // The input stands in for the add button, so its parts take the button's place in the
            // chain.
            for (QWidget *part : m_input->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                chain.push_back(part);
        } else {
            chain.push_back(column->addCardButton());
        }
    }
    chain.push_back(m_addColumn);
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

bool BoardBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport()) {
        if (event->type() == QEvent::Resize) {
            placeColumns();
        } else if (event->type() == QEvent::Wheel) {
            // The board only scrolls sideways: an up-and-down wheel moves it too.
            auto *wheel = static_cast<QWheelEvent *>(event);
            // Only a purely vertical turn is redirected. A touchpad swipe with any sideways part
            // goes on to the scroll area as usual.
            if (wheel->angleDelta().x() == 0 && wheel->angleDelta().y() != 0) {
                QApplication::sendEvent(m_scroll->horizontalScrollBar(), wheel);
                // Handled here, so the scroll area does not act on the same turn again.
                return true;
            }
        }
    }
    return PageBody::eventFilter(watched, event);
}

void BoardBody::addColumn()
{
    const std::string pageId = m_pageId;
    if (!perform(QStringLiteral("컬럼 추가 실패"), [&pageId](kivora::WorkspaceProvider &provider) {
            provider.createBoardColumn(pageId);
        }))
        return;
    // The new column shows now, with its title ready to be typed over.
    m_bridge.flush();
    // The sync may leave no columns, and back() on an empty vector is undefined.
    if (m_columns.empty())
        return;
    BoardColumn *added = m_columns.back();
    // The add button stands right of the new column, so bringing it into view scrolls to the end
    // of the row.
    m_scroll->ensureWidgetVisible(m_addColumn, boardInsetX, 0);
    added->titleField()->setFocus(Qt::OtherFocusReason);
    added->titleField()->selectAll();
}

void BoardBody::confirmDeleteColumn(const std::string &columnId)
{
    // The answer comes in a callback, by which time the board may have been destroyed; the guard
    // is null then.
    const QPointer<BoardBody> guard(this);
    // Deleting the column takes its cards with it: the keyboard starts on "취소".
    askQuestion(this, m_theme,
                {"deleteColumnConfirm",
                 QStringLiteral("컬럼 삭제"),
                 QStringLiteral("이 컬럼과 모든 카드를 삭제하시겠습니까?"),
                 {{QStringLiteral("취소"), "deleteColumnConfirmCancel"},
                  {QStringLiteral("삭제"), "deleteColumnConfirmAccept", &AppColors::destructive}},
                 0},
                [guard, columnId](int answer) {
                    // The answer is the index of the chosen button: 0 is "취소" and 1 is "삭제". Any
                    // other value deletes nothing.
                    if (answer == 1 && guard)
                        guard->perform(QStringLiteral("컬럼 삭제 실패"),
                                       [&columnId](kivora::WorkspaceProvider &provider) {
                                           provider.deleteBoardColumn(columnId);
                                       });
                });
}

// --- the new-card input

void BoardBody::startAdding(const std::string &columnId)
{
    BoardColumn *column = columnById(columnId);
    if (!column)
        return;
    // There is a single input, so the column that had it lets go before the next one takes it.
    // Starting again in the same column skips this.
    if (BoardColumn *previous = addingColumn(); previous && previous != column)
        previous->setInput(nullptr);
    m_addingColumn = columnId;
    column->setInput(m_input);
    updateTabOrder();
    m_input->field()->setFocus(Qt::OtherFocusReason);
}

void BoardBody::_submitNewCard()
{
    BoardColumn *column = addingColumn();
    if (!column)
        return;
    // Copied because leaveAdding forgets the adding column and the flush may replace the widget;
    // the column is looked up by this id afterwards.
    const std::string columnId = column->columnId();
    const QString title = m_input->field()->text().trimmed();
    // A title of spaces only is trimmed to nothing: no card is made, but the input still closes.
    if (!title.isEmpty()) {
        const std::string pageId = m_pageId;
        perform(QStringLiteral("카드 추가 실패"), [&](kivora::WorkspaceProvider &provider) {
            provider.createBoardCard(pageId, columnId, toStdString(title));
        });
    }
    m_input->field()->clear();
    // Leaving comes before the flush, so the sync runs with no column marked as adding.
    leaveAdding();
    // The card just made shows at the bottom of its column.
    m_bridge.flush();
    if (BoardColumn *shown = columnById(columnId)) {
        QScrollBar *bar = shown->cardScroll()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void BoardBody::leaveAdding()
{
    BoardColumn *column = addingColumn();
    // Asked before anything is moved or hidden, as either could take the focus away. With no
    // focused widget it is false.
    const bool hadKeyboard = m_input->isAncestorOf(QApplication::focusWidget());
    m_addingColumn.reset();
    if (column) {
        column->setInput(nullptr);
        // The keyboard stays in the column, on the button that brings the input back; the
        // input still shows, so hiding it hands the keyboard nowhere else.
        if (hadKeyboard)
            column->addCardButton()->setFocus(Qt::TabFocusReason);
    }
    m_input->hide();
    // Back under the board, the input is not deleted along with a column that is removed later.
    m_input->setParent(this);
    updateTabOrder();
}

void BoardBody::cancelAdding()
{
    m_input->field()->clear();
    leaveAdding();
}

// --- cards

void BoardBody::openCard(const std::string &cardId, bool byKeyboard)
{
    // Reads the card if it was not yet, so contentPageId is filled in before it is checked below.
    const BoardCard *card = loadedCard(cardId);
    if (!card || (m_modal && m_modal->isVisible()))
        return;
    const kivora::WorkspaceStore &store = m_bridge.provider().store();
    if (card->contentPageId.empty() || !store.pages.find(card->contentPageId)) {
        showTopRightToast(window(), m_theme, ToastType::error, QStringLiteral("카드를 열 수 없음"),
                          QStringLiteral("이 카드의 페이지를 찾을 수 없습니다."));
        return;
    }
    auto *modal = new CardModal(m_bridge, m_theme, cardId, this);
    m_modal = modal;
    // The card may have been deleted while its window was open; focusCard then finds no column and
    // does nothing.
    connect(modal, &QDialog::finished, this, [this, modal, cardId, byKeyboard] {
        // Back on the card's tile, with its ring when the keyboard drove the window.
        focusCard(cardId, byKeyboard || modal->closedByKeyboard());
    });
    // open() returns at once, which is why the focus goes back through the finished signal.
    modal->open();
}

void BoardBody::focusCard(const std::string &cardId, bool ring)
{
    if (BoardColumn *column = columnOfCard(cardId)) {
        // First the board scrolls sideways to the column, then the list focuses the card within
        // it.
        m_scroll->ensureWidgetVisible(column, 0, 0);
        column->cardList()->focusCardId(cardId, ring);
    }
}

void BoardBody::moveToNeighbour(const std::string &cardId, BoardColumn *from, int direction)
{
    const auto at = std::find(m_columns.begin(), m_columns.end(), from);
    if (at == m_columns.end())
        return;
    const auto target = (at - m_columns.begin()) + direction;
    // The end columns have no neighbour on one side: with three columns, index 0 and direction -1
    // give -1, index 2 and direction 1 give 3, and both do nothing. The difference is signed, so
    // the size is cast to match.
    if (target < 0 || target >= std::ptrdiff_t(m_columns.size()))
        return;
    BoardColumn *to = m_columns[std::size_t(target)];
    const std::string columnId = to->columnId();
    // The target's card count is the index past its last card: with four cards the moved one goes
    // in at 4, the bottom.
    const int count = to->cardCount();
    if (!perform(QStringLiteral("카드 이동 실패"), [&](kivora::WorkspaceProvider &provider) {
            provider.moveCard(cardId, columnId, count);
        }))
        return;
    // Until the sync has run, the target's list does not have the card and focusCard would look in
    // the old column. The column pointers are not used after this.
    m_bridge.flush();
    focusCard(cardId, true);
}
