#include "board/board_layout.h"

#include <gtest/gtest.h>

using namespace kivora::board;

namespace {

TEST(BoardLayout, ColumnsSitSideBySideWithTheAddButtonAfterTheLast)
{
    EXPECT_EQ(columnLeft(0), 24);
    EXPECT_EQ(columnLeft(2), 24 + 2 * (260 + 12));
    EXPECT_EQ(addColumnLeft(3), columnLeft(3));
    EXPECT_EQ(boardWidth(0), 24 + 200 + 24); // only the add-column button
    EXPECT_EQ(boardWidth(3), 24 + 3 * 272 + 200 + 24);
}

TEST(BoardLayout, AColumnFollowsItsContentUntilItsCardsMustScroll)
{
    struct Case {
        int cards, footer, available;
        ColumnLayout expected;
    } cases[] = {
        {0, addCardFooterHeight, 600, {44, 0, 44, 44 + addCardFooterHeight}},
        {200, addCardFooterHeight, 600, {44, 200, 244, 244 + addCardFooterHeight}},
        // Too tall: the column stops at the room there is and its cards scroll.
        {5000,
         addCardFooterHeight,
         600,
         {44, 600 - 44 - addCardFooterHeight, 600 - addCardFooterHeight, 600}},
        {5000,
         newCardFooterHeight,
         600,
         {44, 600 - 44 - newCardFooterHeight, 600 - newCardFooterHeight, 600}},
        // A view lower than header and footer shows no cards, never a negative height.
        {300, newCardFooterHeight, 50, {44, 0, 44, 44 + newCardFooterHeight}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cards << " in " << c.available);
        EXPECT_EQ(layoutColumn(c.cards, c.footer, c.available), c.expected);
    }
}

TEST(BoardLayout, CardsStackWithGapsAndAreFoundByHeight)
{
    CardStack stack;
    stack.assign({40, 60, 30}); // tops 4, 48, 112; bottoms 44, 108, 142
    EXPECT_EQ(stack.top(1), 48);
    EXPECT_EQ(stack.contentHeight(), 142);

    const std::pair<int, int> probes[] = {{0, -1},  {3, -1}, {4, 0},    {43, 0},  {44, -1},
                                          {47, -1}, {48, 1}, {111, -1}, {141, 2}, {142, -1}};
    for (const auto &[y, card] : probes)
        EXPECT_EQ(stack.cardAt(y), card) << "y " << y;

    using Span = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(stack.span(0, 10), (Span{0, 1}));
    EXPECT_EQ(stack.span(44, 48), (Span{1, 1})); // only a gap
    EXPECT_EQ(stack.span(50, 113), (Span{1, 3}));
    EXPECT_EQ(stack.span(200, 300), (Span{3, 3}));

    stack.assign({});
    EXPECT_EQ(stack.contentHeight(), 0);
    EXPECT_EQ(stack.cardAt(0), -1);
    EXPECT_EQ(stack.span(0, 100), (Span{0, 0}));
}

TEST(BoardLayout, ACardTileGrowsByItsEmojiLineAndNotesIcon)
{
    const int title = 36; // two lines of 18
    const CardTile plain = layoutCardTile(title, 18, false, false);
    EXPECT_TRUE(plain.emoji.empty());
    EXPECT_TRUE(plain.notes.empty());
    EXPECT_EQ(plain.title, (Box{10, 10, cardTitleWidth, title}));
    EXPECT_EQ(plain.height, 10 + title + 10);
    // The close mark sits at the right of the first line, clear of the title.
    EXPECT_EQ(plain.closeMark, (Box{cardWidth - 10 - 12, 13, 12, 12}));
    EXPECT_GE(plain.closeMark.x, plain.title.right() + closeMarkGap);

    const CardTile full = layoutCardTile(title, 18, true, true);
    EXPECT_EQ(full.emoji.y, 10);
    EXPECT_EQ(full.title.y, 10 + emojiLineHeight + emojiGap);
    EXPECT_EQ(full.closeMark.y, full.title.y + 3);
    EXPECT_EQ(full.notes.y, full.title.bottom() + notesGap);
    EXPECT_EQ(full.height, full.notes.bottom() + 10);

    // The close mark is pressed a little beyond its drawn square, and not on the title.
    EXPECT_TRUE(hitsCloseMark(plain, plain.closeMark.x - 3, plain.closeMark.y - 3));
    EXPECT_FALSE(hitsCloseMark(plain, plain.closeMark.x - 6, plain.closeMark.y));
    EXPECT_FALSE(hitsCloseMark(plain, plain.title.x + 5, plain.title.y + 5));
}

TEST(BoardLayout, TheDraggedCopyKeepsTheGrabPointUnderThePointer)
{
    const int height = ghostHeight(18);
    EXPECT_EQ(height, 38);
    struct Case {
        Spot pointer, grab, topLeft;
    } cases[] = {
        {{500, 300}, {30, 12}, {470, 288}},
        // Grabbed at the notes icon of a tall tile: the copy's bottom edge stays under it.
        {{500, 300}, {30, 70}, {470, 300 - 37}},
        {{500, 300}, {-5, -5}, {500, 300}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ghostTopLeft(c.pointer, c.grab, height), c.topLeft);
}

TEST(BoardLayout, ADropFindsTheColumnUnderThePointerInsideTheView)
{
    const std::vector<Box> panels{{24, 8, 260, 400}, {296, 8, 260, 120}, {568, 8, 260, 600}};
    const Box view{0, 0, 700, 700};
    struct Case {
        Spot point;
        int column;
    } cases[] = {
        {{30, 10}, 0},   {{283, 407}, 0},  {{290, 50}, -1}, // the gap between columns
        {{300, 100}, 1}, {{300, 200}, -1},                  // below the short column
        {{650, 500}, 2}, {{750, 500}, -1},                  // scrolled out of the view
    };
    for (const Case &c : cases)
        EXPECT_EQ(columnAt(panels, view, c.point), c.column) << c.point.x << "," << c.point.y;
}

TEST(BoardLayout, EdgeScrollingSpeedsUpTowardsTheEdges)
{
    constexpr double max = edgeScrollMaxSpeed;
    struct Case {
        int pointer;
        double speed;
    } cases[] = {
        {500, 0},
        {100 + 56, 0},
        {100 + 28, -max / 2},
        {100, -max},
        {40, -max},
        {100 + 800 - 1, max},
        {100 + 800 - 1 - 28, max / 2},
        {2000, max},
        {100 + 800 - 1 - 56, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(edgeScrollSpeed(c.pointer, 100, 800), c.speed) << c.pointer;
    EXPECT_EQ(edgeScrollSpeed(5, 0, 0), 0);
}

} // namespace
