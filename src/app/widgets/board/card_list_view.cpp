/*
 * Stacks a column's cards into one widget, tells which card and part lies at a point, and turns
 * mouse and key input into signals that name a card by id. A change of cards, placeholder or room
 * runs relayout(), which fills m_stack from the tile heights and lays out the titles near the
 * view. Geometry queries, hit tests and hover then read that stack, so it has to be refilled
 * before they are used. A mouse press is kept as a card id until it ends as a click, a close, a
 * drop or a cancel. The keyboard's card is held both as an index and as an id, so it can be found
 * again after the list is replaced.
 */
#include "widgets/board/card_list_view.h"

#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/board/board_card.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using namespace kivora::board;

namespace {

// Rounds of measuring: titles laid out near the view change the heights above what is shown
// next, which may bring a few more cards into it.
constexpr int measurePasses = 4;

} // namespace

CardListView::CardListView(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("cardList"));
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Not opaque: the column's panel and its frame show between and beside the tiles.
    setAccessibleName(QStringLiteral("카드"));
    // update() has several overloads; qOverload<>() picks the one without arguments, which
    // repaints the whole widget.
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void CardListView::setScrollArea(QScrollArea *area)
{
    m_scrollArea = area;
    area->viewport()->installEventFilter(this);
    // Scrolling may bring cards into range whose titles have no layout yet. The stack is rebuilt
    // just when measure() laid one out, so scrolling over measured cards costs no relayout.
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (measure(0, m_stack.span(0, shownBottom()).second))
            relayout();
    });
    fitToViewport();
}

// --- cards

void CardListView::setCards(std::vector<BoardCard *> cards)
{
    m_cards = std::move(cards);
    // An empty column takes no focus, so Tab passes it by.
    setFocusPolicy(m_cards.empty() ? Qt::NoFocus : Qt::StrongFocus);
    // The keyboard's card stays on its id, or near where it was when that card went.
    if (m_focus >= 0) {
        const int found = indexOf(m_focusId);
        // When the card is gone its old index is kept, cut to the new end: index 4 in a list that
        // now has 3 cards becomes 2. An emptied list gives -1, and m_focusId is cleared with it.
        m_focus = found >= 0 ? found : std::min(m_focus, cardCount() - 1);
        m_focusId = m_focus >= 0 ? m_cards[std::size_t(m_focus)]->id : std::string();
    }
    relayout();
}

// measure() skips a card whose titleLayout is set, so a changed title is laid out anew here only
// if its old layout has been reset before this call.
void CardListView::cardsChanged()
{
    relayout();
}

void CardListView::setPlaceholder(std::optional<std::string> cardId)
{
    if (cardId == m_placeholder)
        return;
    // The placeholder has a height of its own, placeholderHeight, so the tiles below it move and a
    // repaint alone would not do.
    m_placeholder = std::move(cardId);
    relayout();
}

const std::string &CardListView::cardIdAt(int index) const
{
    return m_cards.at(std::size_t(index))->id;
}

int CardListView::indexOf(const std::string &cardId) const
{
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i]->id == cardId)
            return int(i);
    return -1;
}

// --- layout

int CardListView::tileHeight(std::size_t index) const
{
    // The index must be valid here and in tileOf(): neither checks it.
    const BoardCard &card = *m_cards[index];
    if (m_placeholder == card.id)
        return placeholderHeight;
    return tileOf(index).height;
}

CardTile CardListView::tileOf(std::size_t index) const
{
    const BoardCard &card = *m_cards[index];
    const int line = cardTitleLineHeight();
    const CardTitle *title = card.titleLayout.get();
    // Without a layout the title counts as a single line, which gives the stack an estimate until
    // measure() reaches the card.
    return layoutCardTile(title ? title->height : line, title ? title->firstLineHeight : line,
                          !card.emoji.isEmpty(), card.hasNotes);
}

// The lowest y, in this widget's coordinates, down to which titles are wanted. Scrolled to 300
// with a room of 600 and a viewport 400 high, it is 300 + 600 = 900.
int CardListView::shownBottom() const
{
    if (!m_scrollArea)
        return std::max(m_room, height());
    return m_scrollArea->verticalScrollBar()->value() +
           std::max(m_room, m_scrollArea->viewport()->height());
}

// Lays out the titles still lacking a layout in [first, last), cut to the number of cards. The
// result tells whether any was added, in which case the heights in m_stack are out of date.
bool CardListView::measure(std::size_t first, std::size_t last)
{
    bool measured = false;
    for (std::size_t i = first; i < last && i < m_cards.size(); ++i) {
        BoardCard &card = *m_cards[i];
        if (card.titleLayout)
            continue;
        // The loader goes first because it may fill in the title that is laid out next.
        if (!card.loaded && m_loader)
            m_loader(card);
        card.titleLayout = layoutCardTitle(card.title, cardTitleWidth);
        measured = true;
    }
    return measured;
}

void CardListView::setRoom(int room)
{
    if (room == m_room)
        return;
    m_room = room;
    relayout();
}

void CardListView::relayout()
{
    const int oldHeight = m_stack.contentHeight();
    // Each pass stacks the heights known so far, then measures the cards that this stack puts in
    // range. A pass that lays out nothing new ends the loop, since the stack then already holds
    // those cards' heights.
    for (int pass = 0; pass < measurePasses; ++pass) {
        std::vector<int> heights(m_cards.size());
        for (std::size_t i = 0; i < m_cards.size(); ++i)
            heights[i] = tileHeight(i);
        m_stack.assign(std::move(heights));
        // Every card from the top down to the bottom of what the column can show: a column
        // that fits has its true height, and scrolling never moves what is above the view.
        if (!measure(0, m_stack.span(0, shownBottom()).second))
            break;
    }
    fitToViewport();
    if (m_focus >= int(m_cards.size()))
        m_focus = -1;
    // Tiles may have moved under a pointer that stands still, and no mouse event would report
    // that, so the hovered card is worked out again from the cursor's position.
    if (underMouse())
        setHover(hitTest(mapFromGlobal(QCursor::pos())));
    else
        setHover({});
    update();
    // Compared with the height from before the loop, so the passes in between send no signal of
    // their own.
    if (m_stack.contentHeight() != oldHeight)
        emit contentHeightChanged();
}

void CardListView::fitToViewport()
{
    if (!m_scrollArea)
        return;
    const QSize viewport = m_scrollArea->viewport()->size();
    // At least as high as the viewport, so a short column still fills it and gets the mouse events
    // below its last card. With 200 of content in a viewport of 500 the view is 500 high.
    const QSize wanted(viewport.width(), std::max(m_stack.contentHeight(), viewport.height()));
    if (size() != wanted)
        resize(wanted);
}

bool CardListView::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport's resize is watched but not consumed: the event still goes on to the viewport.
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        fitToViewport();
    return QWidget::eventFilter(watched, event);
}

QRect CardListView::tileRect(std::size_t index) const
{
    // Expects a valid index; cardRect() is the checked way in for indexes from outside.
    return {cardInsetX, m_stack.top(index), cardWidth, m_stack.height(index)};
}

QRect CardListView::cardRect(int index) const
{
    if (index < 0 || index >= cardCount())
        return {};
    return tileRect(std::size_t(index));
}

namespace {

QRect inTile(const QRect &tile, const Box &part)
{
    // Part boxes are relative to the tile's corner. An empty one stays an empty rectangle instead
    // of gaining the tile's position.
    if (part.empty())
        return {};
    return {tile.left() + part.x, tile.top() + part.y, part.width, part.height};
}

} // namespace

QRect CardListView::closeMarkRect(int index) const
{
    if (!isCloseMarkShown(index))
        return {};
    return inTile(cardRect(index), tileOf(std::size_t(index)).closeMark);
}

QRect CardListView::notesIconRect(int index) const
{
    // The range is tested first because cardIdAt() throws for an index outside the list.
    if (index < 0 || index >= cardCount() || m_placeholder == cardIdAt(index))
        return {};
    return inTile(cardRect(index), tileOf(std::size_t(index)).notes);
}

QRect CardListView::emojiRect(int index) const
{
    if (index < 0 || index >= cardCount() || m_placeholder == cardIdAt(index))
        return {};
    return inTile(cardRect(index), tileOf(std::size_t(index)).emoji);
}

QString CardListView::titleText(int index) const
{
    return shownCardTitle(m_cards.at(std::size_t(index))->title);
}

bool CardListView::isCloseMarkShown(int index) const
{
    return index >= 0 && index == m_hover.card && !m_dragging && m_placeholder != cardIdAt(index);
}

CardListView::Hit CardListView::hitTest(QPoint pos) const
{
    const int index = m_stack.cardAt(pos.y());
    // The left edge belongs to the tile and the right one does not. The placeholder counts as no
    // card, so it can be neither hovered nor pressed.
    if (index < 0 || pos.x() < cardInsetX || pos.x() >= cardInsetX + cardWidth ||
        m_placeholder == cardIdAt(index))
        return {};
    const QRect tile = tileRect(std::size_t(index));
    return {index,
            hitsCloseMark(tileOf(std::size_t(index)), pos.x() - tile.left(), pos.y() - tile.top())};
}

bool CardListView::showsFocusRing() const
{
    return hasFocus() && m_keyboardActive && m_focus >= 0;
}

void CardListView::repaintCard(int index)
{
    if (index >= 0 && index < cardCount())
        update(cardRect(index).adjusted(-4, -4, 4, 4));
}

// --- pointer

void CardListView::setHover(Hit hit)
{
    // Moving within the same part of a tile ends here without a repaint. Otherwise both the tile
    // left and the tile entered are repainted; an old index that is no longer in the list is
    // ignored by repaintCard().
    if (hit == m_hover)
        return;
    repaintCard(m_hover.card);
    m_hover = hit;
    repaintCard(m_hover.card);
    setCursor(hit.card >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CardListView::leaveEvent(QEvent *)
{
    setHover({});
}

void CardListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const Hit hit = hitTest(event->position().toPoint());
    // Any earlier press is dropped first, so a press beside the cards leaves no id behind for the
    // release to act on.
    endPress();
    if (hit.card < 0)
        return;
    m_pressedId = cardIdAt(hit.card);
    m_pressedClose = hit.closeMark;
    m_pressPos = event->position().toPoint();
    setFocusIndex(hit.card, false);
}

void CardListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging && !(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (another window took the mouse): nothing is dropped.
        endPress();
        emit dragCancelled();
        return;
    }
    // A press that began on the close mark never turns into a drag.
    if ((event->buttons() & Qt::LeftButton) && !m_pressedId.empty() && !m_pressedClose) {
        // The distance is the sum of both axes: with a start distance of 10, a move of 6 right and
        // 4 down is enough.
        if (!m_dragging &&
            (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // The list may have been replaced since the press, so the card is looked up by id; if
            // it has gone, the press is dropped.
            const int index = indexOf(m_pressedId);
            if (index < 0) {
                endPress();
                return;
            }
            m_dragging = true;
            setHover({});
            // The grab point is taken from where the press was, not from where the pointer has got
            // to. The same move event then goes on to emit dragMoved as well.
            emit dragStarted(toQString(m_pressedId), m_pressPos - cardRect(index).topLeft(),
                             event->globalPosition().toPoint());
        }
        if (m_dragging)
            emit dragMoved(event->globalPosition().toPoint());
        return;
    }
    if (!m_dragging)
        setHover(hitTest(pos));
}

void CardListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (m_dragging) {
        // The state is reset before the signal, so isDragging() is already false in the slots.
        endPress();
        emit dragDropped(event->globalPosition().toPoint());
        return;
    }
    // Taking the press out into locals clears it before any signal is sent, and the id stays valid
    // even if a slot replaces the cards.
    const std::string pressed = std::exchange(m_pressedId, std::string());
    const bool pressedClose = std::exchange(m_pressedClose, false);
    const Hit hit = hitTest(event->position().toPoint());
    if (pressed.empty() || hit.card < 0 || cardIdAt(hit.card) != pressed)
        return;
    // Press and release must agree on the part as well as the card: pressing the mark and letting
    // go over the title does nothing.
    if (pressedClose && hit.closeMark)
        emit deleteRequested(toQString(pressed));
    else if (!pressedClose && !hit.closeMark)
        emit cardActivated(toQString(pressed), false);
}

void CardListView::endPress()
{
    m_pressedId.clear();
    m_pressedClose = false;
    m_dragging = false;
}

// --- keyboard

void CardListView::setFocusIndex(int index, bool ring)
{
    if (m_cards.empty())
        return;
    // Steps past either end stay on the end card, so callers may pass -1 or cardCount(). The empty
    // list has to be ruled out above, as the upper bound would fall below the lower.
    index = std::clamp(index, 0, cardCount() - 1);
    const int previous = m_focus;
    m_focus = index;
    m_focusId = cardIdAt(index);
    m_keyboardActive = ring;
    repaintCard(previous);
    repaintCard(index);
    // A mouse press passes no ring and so does not scroll the column under the pointer. The
    // vertical margin reaches from the tile's centre to its edge plus a gap: a tile 60 high asks
    // for 30 + cardGap each way.
    if (ring && m_scrollArea) {
        const QRect tile = cardRect(index);
        m_scrollArea->ensureVisible(tile.center().x(), tile.center().y(), 0,
                                    tile.height() / 2 + cardGap);
    }
}

void CardListView::focusCardId(const std::string &cardId, bool ring)
{
    const int index = indexOf(cardId);
    if (index < 0)
        return;
    setFocusIndex(index, ring);
    setFocus(ring ? Qt::TabFocusReason : Qt::OtherFocusReason);
    update();
}

void CardListView::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::TabFocusReason)
        setFocusIndex(0, true);
    else if (event->reason() == Qt::BacktabFocusReason)
        setFocusIndex(cardCount() - 1, true);
    update();
}

void CardListView::focusOutEvent(QFocusEvent *event)
{
    // Another window took over in the middle of a drag; its release will not come here.
    if (m_dragging && event->reason() == Qt::ActiveWindowFocusReason) {
        endPress();
        emit dragCancelled();
    }
    update();
}

bool CardListView::focusNextPrevChild(bool next)
{
    // Tab walks the cards before leaving the column.
    const int target = m_focus + (next ? 1 : -1);
    // With three cards, Tab on index 2 gives target 3, which is out of range, so the base class
    // moves focus out of the column.
    if (hasFocus() && m_focus >= 0 && target >= 0 && target < cardCount()) {
        setFocusIndex(target, true);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void CardListView::keyPressEvent(QKeyEvent *event)
{
    // Arrows and Enter on the keypad carry this modifier; left in, it would make them fail the
    // comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && m_dragging) {
        endPress();
        emit dragCancelled();
        return;
    }
    if (m_cards.empty() || m_dragging)
        return QWidget::keyPressEvent(event);
    // With no keyboard card yet, -1 becomes 0 and the keys act on the first card.
    const int index = std::clamp(m_focus, 0, cardCount() - 1);
    const QString id = toQString(cardIdAt(index));
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        emit moveRequested(id, event->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    if (modifiers != Qt::NoModifier)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
        // While the ring is hidden, as after a mouse press, the first arrow just shows it on the
        // current card; the next one moves.
        setFocusIndex(m_keyboardActive ? index - 1 : index, true);
        return;
    case Qt::Key_Down:
        setFocusIndex(m_keyboardActive ? index + 1 : index, true);
        return;
    case Qt::Key_Home:
        setFocusIndex(0, true);
        return;
    case Qt::Key_End:
        setFocusIndex(cardCount() - 1, true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit cardActivated(id, true);
        return;
    case Qt::Key_Delete:
        emit deleteRequested(id);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
