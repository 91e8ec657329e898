#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Where everything of a board view goes: the row of columns, each column's header, cards and
// footer, the parts of a card tile, the dragged copy of a card, the column under the pointer and
// how fast the board scrolls while a card is dragged near its edges. The view lays out once with
// these and paints and hit-tests from the result; sizes are logical pixels.
namespace kivora::board {

// A box of whole pixels holding the points of [x, x + width) × [y, y + height).
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    friend bool operator==(const Box &, const Box &) = default;
};

struct Spot {
    int x = 0;
    int y = 0;
    friend bool operator==(const Spot &, const Spot &) = default;
};

// The board: a row of columns inset from the view's edges, the add-column button after them.
inline constexpr int boardInsetX = 24;
inline constexpr int boardInsetTop = 8;
inline constexpr int boardInsetBottom = 24;
inline constexpr int columnWidth = 260;
inline constexpr int columnGap = 12;
inline constexpr int addColumnWidth = 200;
inline constexpr int addColumnHeight = 40;

// A column: the header, the cards, and the footer with "카드 추가" or the new-card input.
inline constexpr int columnRadius = 10;
inline constexpr int columnHeaderHeight = 44;
inline constexpr int columnPaddingX = 8;
inline constexpr int footerPaddingTop = 4;
inline constexpr int footerPaddingBottom = 8;
inline constexpr int addCardHeight = 32;
inline constexpr int newCardFieldHeight = 36;
inline constexpr int newCardButtonsGap = 8;
inline constexpr int newCardButtonHeight = 30;
inline constexpr int addCardFooterHeight = footerPaddingTop + addCardHeight + footerPaddingBottom;
inline constexpr int newCardFooterHeight = footerPaddingTop + newCardFieldHeight +
                                           newCardButtonsGap + newCardButtonHeight +
                                           footerPaddingBottom;

// A card tile: inset from the column's sides, each below the one above it by the gap.
inline constexpr int cardInsetX = 8;
inline constexpr int cardGap = 4;
inline constexpr int cardWidth = columnWidth - 2 * cardInsetX;
inline constexpr int cardPadding = 10;
inline constexpr int cardRadius = 8;
inline constexpr int emojiLineHeight = 26;
inline constexpr int emojiGap = 2;
inline constexpr int closeMarkSize = 12;
inline constexpr int closeMarkGap = 6;
// The close mark answers a little beyond its 12 pixels, which are hard to hit.
inline constexpr int closeMarkReach = 4;
inline constexpr int notesGap = 6;
inline constexpr int notesIconSize = 11;
// The title wraps short of the close mark, which shows at the right of its first line.
inline constexpr int cardTitleWidth = cardWidth - 2 * cardPadding - closeMarkSize - closeMarkGap;

// Dragging: the copy under the pointer shows the title alone across its width; the card's
// place keeps an empty tile.
inline constexpr int ghostWidth = 244;
inline constexpr int ghostTitleWidth = ghostWidth - 2 * cardPadding;
inline constexpr int placeholderHeight = 44;
inline constexpr int edgeScrollZone = 56;
inline constexpr double edgeScrollMaxSpeed = 900; // pixels per second

int columnLeft(std::size_t index);
int addColumnLeft(std::size_t columnCount);
// The row's whole width, insets included.
int boardWidth(std::size_t columnCount);

// One column from the top: the header, the shown part of its cards, the footer. A column is as
// tall as its content until it reaches `availableHeight`; then its cards scroll.
struct ColumnLayout {
    int cardsTop = 0;
    int cardsHeight = 0;
    int footerTop = 0;
    int height = 0;
    friend bool operator==(const ColumnLayout &, const ColumnLayout &) = default;
};
ColumnLayout layoutColumn(int cardsContentHeight, int footerHeight, int availableHeight);

// The cards of one column stacked from the top, each `cardGap` below the one above; the content
// ends at the last card's bottom.
class CardStack {
public:
    void assign(std::vector<int> heights);

    std::size_t size() const { return m_heights.size(); }
    int height(std::size_t index) const { return m_heights[index]; }
    int top(std::size_t index) const { return m_tops[index]; }
    int bottom(std::size_t index) const { return m_tops[index] + m_heights[index]; }
    int contentHeight() const { return m_contentHeight; }
    // The card under `y`, or -1 over a gap, above the first card or below the last.
    int cardAt(int y) const;
    // The cards that reach into [from, to): the first and one past the last.
    std::pair<std::size_t, std::size_t> span(int from, int to) const;

private:
    std::vector<int> m_heights;
    std::vector<int> m_tops;
    int m_contentHeight = 0;
};

// The parts of a card tile, from its top left corner: the emoji's line (empty without emoji),
// the title, the close mark at the right of the title's first line, the notes icon under the
// title (empty when the card's page has no blocks).
struct CardTile {
    Box emoji;
    Box title;
    Box closeMark;
    Box notes;
    int height = 0;
};
CardTile layoutCardTile(int titleHeight, int firstLineHeight, bool hasEmoji, bool hasNotes);
// Whether a point of the tile presses the close mark.
bool hitsCloseMark(const CardTile &tile, int x, int y);

int ghostHeight(int titleHeight);
// Where the dragged copy's top left goes so that `grab`, the point of the tile taken when the
// drag began, stays under `pointer`; the copy is shorter than a tile with an emoji or notes, so
// a grab below its bottom holds its bottom edge under the pointer.
Spot ghostTopLeft(Spot pointer, Spot grab, int ghostHeight);

// The column whose panel holds the point, or -1; only the part of the board inside `visible` can
// be pointed at.
int columnAt(const std::vector<Box> &panels, const Box &visible, Spot point);

// How fast the board scrolls, in pixels per second, while a card is dragged with the pointer at
// `pointer` along a view that starts at `viewStart` and is `viewLength` long: towards the start
// (negative) or the end (positive) within `edgeScrollZone` of an edge, faster the closer, full
// speed beyond it; 0 elsewhere.
double edgeScrollSpeed(int pointer, int viewStart, int viewLength);

} // namespace kivora::board
