/*
 * Computes board geometry from measured heights, column counts and pointer positions, using the
 * header's constants. Most functions keep no state. CardStack is the exception: assign stores
 * running tops that cardAt and span then binary-search, which works because non-negative heights
 * keep the tops ascending.
 */
#include "board/board_layout.h"

#include <algorithm>

namespace kivora::board {

int columnLeft(std::size_t index)
{
    return boardInsetX + int(index) * (columnWidth + columnGap);
}

int addColumnLeft(std::size_t columnCount)
{
    return columnLeft(columnCount);
}

int boardWidth(std::size_t columnCount)
{
    // Two columns end with the button at 24 + 2 * 272 = 568, so the row is 568 + 200 + 24 = 792
    // wide.
    return addColumnLeft(columnCount) + addColumnWidth + boardInsetX;
}

ColumnLayout layoutColumn(int cardsContentHeight, int footerHeight, int availableHeight)
{
    // The header and footer always show; the cards get what is left, and at least nothing.
    const int room = std::max(0, availableHeight - columnHeaderHeight - footerHeight);
    ColumnLayout layout;
    layout.cardsTop = columnHeaderHeight;
    // With 400 available and a footer of 44, room is 312: content of 500 is cut to 312 and the
    // column is exactly 400 tall. If header and footer alone exceed the available height, the
    // column still takes their full height.
    layout.cardsHeight = std::clamp(cardsContentHeight, 0, room);
    layout.footerTop = layout.cardsTop + layout.cardsHeight;
    layout.height = layout.footerTop + footerHeight;
    return layout;
}

void CardStack::assign(std::vector<int> heights)
{
    m_heights = std::move(heights);
    m_tops.resize(m_heights.size());
    // Heights 40 and 60 give tops 4 and 48 and a content height of 108; no cards give 0.
    int y = 0;
    for (std::size_t i = 0; i < m_heights.size(); ++i) {
        y += cardGap;
        m_tops[i] = y;
        y += m_heights[i];
    }
    m_contentHeight = y;
}

int CardStack::cardAt(int y) const
{
    // The first card whose bottom lies below y; y is on it unless it falls in the gap above.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    if (it == m_tops.begin())
        return -1;
    // The last card starting at or above y is the only candidate. With tops 4 and 48 and a first
    // bottom of 44, y = 44 is already in the gap and gives -1.
    const auto index = std::size_t(it - m_tops.begin()) - 1;
    return y < bottom(index) ? int(index) : -1;
}

std::pair<std::size_t, std::size_t> CardStack::span(int from, int to) const
{
    // Past the last card whose top is at or above `from`, unless that card still reaches below it.
    auto first = std::size_t(std::upper_bound(m_tops.begin(), m_tops.end(), from) - m_tops.begin());
    if (first > 0 && bottom(first - 1) > from)
        --first;
    const auto last =
        std::size_t(std::lower_bound(m_tops.begin(), m_tops.end(), to) - m_tops.begin());
    // Keeps first from exceeding last when `to` precedes `from`, so callers can loop over the
    // pair.
    return {first, std::max(first, last)};
}

CardTile layoutCardTile(int titleHeight, int firstLineHeight, bool hasEmoji, bool hasNotes)
{
    CardTile tile;
    int y = cardPadding;
    if (hasEmoji) {
        tile.emoji = {cardPadding, y, emojiLineHeight, emojiLineHeight};
        y += emojiLineHeight + emojiGap;
    }
    tile.title = {cardPadding, y, cardTitleWidth, titleHeight};
    // The mark is centred on the first line: without emoji, a 20-pixel line puts it at 10 + (20 -
    // 12) / 2 = 14. The minimum covers a title shorter than its line.
    tile.closeMark = {cardWidth - cardPadding - closeMarkSize,
                      y + (std::min(firstLineHeight, titleHeight) - closeMarkSize) / 2,
                      closeMarkSize, closeMarkSize};
    y += titleHeight;
    if (hasNotes) {
        y += notesGap;
        tile.notes = {cardPadding, y, notesIconSize, notesIconSize};
        y += notesIconSize;
    }
    tile.height = y + cardPadding;
    return tile;
}

bool hitsCloseMark(const CardTile &tile, int x, int y)
{
    const Box &mark = tile.closeMark;
    return Box{mark.x - closeMarkReach, mark.y - closeMarkReach, mark.width + 2 * closeMarkReach,
               mark.height + 2 * closeMarkReach}
        .contains(x, y);
}

int ghostHeight(int titleHeight)
{
    return 2 * cardPadding + titleHeight;
}

Spot ghostTopLeft(Spot pointer, Spot grab, int ghostHeight)
{
    // The clamp keeps the pointer on the copy: a grab at y = 90 on a copy 40 tall becomes 39, its
    // last row.
    const int grabX = std::clamp(grab.x, 0, ghostWidth - 1);
    const int grabY = std::clamp(grab.y, 0, std::max(0, ghostHeight - 1));
    return {pointer.x - grabX, pointer.y - grabY};
}

int columnAt(const std::vector<Box> &panels, const Box &visible, Spot point)
{
    if (!visible.contains(point.x, point.y))
        return -1;
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i].contains(point.x, point.y))
            return int(i);
    return -1;
}

double edgeScrollSpeed(int pointer, int viewStart, int viewLength)
{
    // A view too narrow for two zones splits itself between them.
    const int zone = std::min(edgeScrollZone, viewLength / 2);
    // Also prevents a division by zero in depth.
    if (zone <= 0)
        return 0;
    const int fromStart = pointer - viewStart;
    const int fromEnd = viewStart + viewLength - 1 - pointer;
    // Distances are negative outside the view, and the clamp holds those at full speed. A pointer
    // 14 pixels from the start of a 56-pixel zone has depth 0.75, so the speed is -675.
    const auto depth = [zone](int distance) {
        return std::clamp(double(zone - distance) / zone, 0.0, 1.0);
    };
    if (fromStart < zone)
        return -edgeScrollMaxSpeed * depth(fromStart);
    if (fromEnd < zone)
        return edgeScrollMaxSpeed * depth(fromEnd);
    return 0;
}

} // namespace kivora::board
