// Dragging a card: a copy follows the pointer, its place in the column keeps an empty tile, the
// column under the pointer is framed, the board scrolls near its edges, and a drop on a column
// puts the card at its bottom. The drag stays inside the window: the column that was pressed
// keeps the mouse until the button is released, so no platform drag is involved.

#include "widgets/board/board_body.h"

#include "board/board_layout.h"
#include "providers/workspace_provider.h"
#include "widgets/board/board_column.h"
#include "widgets/board/card_drag.h"
#include "widgets/board/card_list_view.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace kivora::board;

void BoardBody::dragStarted(BoardColumn *from, const std::string &cardId, const QPoint &grab,
                            const QPoint &globalPos)
{
    endDrag();
    const BoardCard *card = loadedCard(cardId);
    if (!card)
        return;
    m_drag = Drag{cardId, from, grab, globalPos, -1, new CardGhost(window(), m_theme, card->title)};
    from->cardList()->setPlaceholder(cardId);
    dragMoved(globalPos);
}

void BoardBody::dragMoved(const QPoint &globalPos)
{
    if (!m_drag)
        return;
    m_drag->pointer = globalPos;
    if (CardGhost *ghost = m_drag->ghost) {
        const Spot topLeft =
            ghostTopLeft({globalPos.x(), globalPos.y()}, {m_drag->grab.x(), m_drag->grab.y()},
                         ghost->tileGeometry().height());
        ghost->moveTile({topLeft.x, topLeft.y});
    }
    setDropTarget(columnAtGlobal(globalPos));

    // Near the left or right edge of the board, level with it, the board scrolls that way.
    const QWidget *view = m_scroll->viewport();
    const QPoint inView = view->mapFromGlobal(globalPos);
    const bool level = inView.y() >= 0 && inView.y() < view->height();
    m_edgeScroller->setSpeed(level ? edgeScrollSpeed(inView.x(), 0, view->width()) : 0);
}

void BoardBody::dragDropped(const QPoint &globalPos)
{
    if (!m_drag)
        return;
    dragMoved(globalPos);
    const std::string cardId = m_drag->cardId;
    const int target = m_drag->target;
    endDrag();
    if (target < 0 || target >= columnCount())
        return;
    // The number of cards the column shows: the card always lands at its bottom, also on the
    // column it came from.
    BoardColumn *column = m_columns[std::size_t(target)];
    const std::string columnId = column->columnId();
    const int count = column->cardCount();
    perform(QStringLiteral("카드 이동 실패"), [&](kivora::WorkspaceProvider &provider) {
        provider.moveCard(cardId, columnId, count);
    });
}

void BoardBody::endDrag()
{
    if (!m_drag)
        return;
    const Drag drag = *m_drag;
    m_drag.reset();
    m_edgeScroller->setSpeed(0);
    delete drag.ghost.data();
    if (drag.from)
        drag.from->cardList()->setPlaceholder(std::nullopt);
    for (BoardColumn *column : m_columns)
        column->setDropHighlight(false);
}

int BoardBody::columnAtGlobal(const QPoint &globalPos) const
{
    std::vector<Box> panels;
    panels.reserve(m_columns.size());
    for (const BoardColumn *column : m_columns) {
        const QRect box = column->geometry();
        panels.push_back({box.x(), box.y(), box.width(), box.height()});
    }
    // What the view shows of the row, in the row's coordinates.
    const QPoint viewTopLeft = m_row->mapFrom(m_scroll->viewport(), QPoint(0, 0));
    const QSize view = m_scroll->viewport()->size();
    const QPoint at = m_row->mapFromGlobal(globalPos);
    return columnAt(panels, {viewTopLeft.x(), viewTopLeft.y(), view.width(), view.height()},
                    {at.x(), at.y()});
}

void BoardBody::setDropTarget(int index)
{
    if (!m_drag || index == m_drag->target)
        return;
    if (m_drag->target >= 0 && m_drag->target < columnCount())
        m_columns[std::size_t(m_drag->target)]->setDropHighlight(false);
    m_drag->target = index;
    if (index >= 0)
        m_columns[std::size_t(index)]->setDropHighlight(true);
}

CardGhost *BoardBody::dragGhost() const
{
    return m_drag ? m_drag->ghost.data() : nullptr;
}

int BoardBody::dropTarget() const
{
    return m_drag ? m_drag->target : -1;
}
