/*
 * Pins the numbers behind the entity diagram: card sizes, where new cards land, zooming, relation
 * curves with their end markers, dashes and badges. The relation tests build small cards, pass
 * them to relationGeometry and hand its result on to relationMarkers or dashedPieces. Computed
 * points are compared within a small tolerance, while rectangles and marker segments must match
 * exactly. The tests share no state, so they can run in any order.
 */
#include "erd/erd_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kivora;
using namespace kivora::erd;

namespace {

// The fields stay default-constructed, because the expected sizes depend only on how many there
// are.
ErdEntity card(std::string id, double x, double y, std::size_t fieldCount)
{
    ErdEntity e;
    e.id = std::move(id);
    e.x = x;
    e.y = y;
    e.fields.resize(fieldCount);
    return e;
}

void expectNear(Point actual, Point expected, const std::string &what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

double polylineLength(const Polyline &line)
{
    double length = 0;
    // Starting at 1 makes an empty line or a lone point come out as length 0.
    for (std::size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    return length;
}

TEST(ErdGeometry, CardsAreAHeaderARowPerFieldAndTheAddRow)
{
    // An empty card is a 44 header plus the 32 add row. Three fields add 3 * 30, which gives 166.
    EXPECT_EQ(cardHeight(0), 76);
    EXPECT_EQ(cardRect(card("e", 10, -20, 3)), (Rect{10, -20, 260, 166}));
}

TEST(ErdGeometry, AddedEntitiesStartNearTheWindowMiddleAndStepDiagonally)
{
    // The window middle (600, 400) is mapped into the canvas, then (130, 80) is taken off and 24
    // is added on both axes for each existing entity. In the last row, x is 600 / 0.5 - 130 + 2 *
    // 24 = 1118.
    struct Case {
        ViewTransform view;
        std::size_t existing;
        Point position;
        std::int64_t colour;
    } cases[] = {
        {{}, 0, {470, 320}, 0},
        {{}, 1, {494, 344}, 1},
        {{}, 8, {662, 512}, 0},
        // Panned and zoomed: the window middle mapped back into the canvas.
        {{2, 100, -50}, 0, {120, 145}, 0},
        {{0.5, 0, 0}, 2, {1118, 768}, 2},
    };
    for (const Case &c : cases) {
        const EntityPlacement p = addedEntityPlacement(c.view, 1200, 800, c.existing);
        expectNear(p.position, c.position, std::to_string(c.existing));
        EXPECT_EQ(p.headerColorIndex, c.colour);
    }
}

TEST(ErdGeometry, HeaderColoursWrapAroundThePalette)
{
    EXPECT_EQ(headerPaletteIndex(std::nullopt), 0u);
    EXPECT_EQ(headerPaletteIndex(11), 3u);
    // In C++ -1 % 8 is -1, so a negative index has to be brought back into 0 to 7.
    EXPECT_EQ(headerPaletteIndex(-1), 7u);
    EXPECT_EQ(headerPaletteIndex(-8), 0u);
}

TEST(ErdGeometry, WheelZoomKeepsThePointUnderThePointerWithinTheRange)
{
    const double twice = -200 * std::log(2.0); // a wheel movement that doubles the scale
    struct Case {
        ViewTransform view;
        double delta;
        double scale;
    } cases[] = {
        {{1, 0, 0}, twice, 2},         {{1, 30, -40}, -twice, 0.5},
        {{2, 10, 10}, twice, 3},       // clamped at the top
        {{0.2, 10, 10}, -twice, 0.15}, // clamped at the bottom
        {{3, 0, 0}, twice, 3},         // already at the top: nothing moves
    };
    const Point pointer{300, 200};
    for (const Case &c : cases) {
        const ViewTransform zoomed = zoomedAbout(c.view, pointer, c.delta);
        EXPECT_NEAR(zoomed.scale, c.scale, 1e-12);
        // The canvas point is found with the old view and mapped back with the new one. In the
        // clamped rows this holds only if the translation follows the clamped scale, not the
        // requested one.
        expectNear(zoomed.toViewport(c.view.toCanvas(pointer)), pointer);
    }
    // A movement has no origin, so the view's translation plays no part: 100 / 2 = 50.
    expectNear(canvasDelta({100, -40}, 2), {50, -20});
}

TEST(ErdGeometry, RelationLinesJoinTheFacingSidesWithMarkersTowardsTheLine)
{
    const ErdEntity left = card("a", 100, 100, 2);  // height 136, middle at 168
    const ErdEntity right = card("b", 600, 300, 0); // height 76, middle at 338

    // One-to-many from the left card to the right one.
    const RelationGeometry g = relationGeometry(left, right);
    // The line leaves at the card's right edge, 100 + 260. Both control points sit halfway across,
    // (360 + 600) / 2 = 480, each level with its own end, so the curve meets the cards
    // horizontally.
    expectNear(g.start, {360, 168});
    expectNear(g.end, {600, 338});
    expectNear(g.curve.c1, {480, 168});
    expectNear(g.curve.c2, {480, 338});
    expectNear(g.badgeCentre, {480, 253});
    expectNear(g.curve.at(0.5), g.badgeCentre, "the badge sits on the curve's midpoint");
    // The "one" end is a bar 10 out from the card, reaching 6 to either side. The "many" end is
    // three strokes from the edge point to 12 out, spread by 7. Order counts: the start's markers
    // come first.
    EXPECT_EQ(relationMarkers(g, ErdRelationType::oneToMany),
              (std::vector<Segment>{{{370, 162}, {370, 174}},
                                    {{600, 338}, {588, 331}},
                                    {{600, 338}, {588, 338}},
                                    {{600, 338}, {588, 345}}}));

    // Many-to-one drawn from the right card: the line leaves its left side.
    const RelationGeometry back = relationGeometry(right, left);
    expectNear(back.start, {600, 338});
    expectNear(back.end, {360, 168});
    EXPECT_EQ(relationMarkers(back, ErdRelationType::manyToOne),
              (std::vector<Segment>{{{600, 338}, {588, 331}},
                                    {{600, 338}, {588, 338}},
                                    {{600, 338}, {588, 345}},
                                    {{370, 162}, {370, 174}}}));

    // Level cards count as left to right.
    const RelationGeometry level = relationGeometry(card("c", 0, 0, 0), card("d", 0, 500, 0));
    expectNear(level.start, {260, 38});
    expectNear(level.end, {0, 538});
    EXPECT_EQ(relationMarkers(level, ErdRelationType::oneToOne).size(), 2u);
    EXPECT_EQ(relationMarkers(level, ErdRelationType::manyToMany).size(), 6u);
}

TEST(ErdGeometry, RelationsOfTheDiagramUseTheLastEntityWithAnId)
{
    ErdCanvasData data;
    data.entities = {card("a", 0, 0, 0), card("b", 500, 0, 0), card("a", 900, 0, 0)};
    const auto g = relationGeometry(data, {"r", "a", "b", ErdRelationType::oneToOne});
    ASSERT_TRUE(g);
    // The later "a" lies to the right of "b", so the line leaves its left side at 900. The first
    // "a" would have given 260.
    expectNear(g->start, {900, 38});
    EXPECT_FALSE(relationGeometry(data, {"r", "a", "gone", ErdRelationType::oneToOne}));
    EXPECT_FALSE(relationGeometry(data, {"r", "gone", "b", ErdRelationType::oneToOne}));
}

TEST(ErdGeometry, DashesAlternateEightOnFourOffAndEndWithTheCurve)
{
    // A straight curve 30 long: dashes 0-8, 12-20 and the cut one 24-30.
    const auto straight = dashedPieces({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    // The loop below indexes three pieces, so any other count has to stop the test here.
    ASSERT_EQ(straight.size(), 3u);
    const double ends[][2] = {{0, 8}, {12, 20}, {24, 30}};
    for (std::size_t i = 0; i < 3; ++i) {
        expectNear(straight[i].front(), {ends[i][0], 0}, std::to_string(i));
        expectNear(straight[i].back(), {ends[i][1], 0}, std::to_string(i));
    }

    // Along a real relation curve every dash but the last is 8 long and follows the curve.
    const Cubic curve = relationGeometry(card("a", 0, 0, 5), card("b", 400, 600, 0)).curve;
    const auto dashes = dashedPieces(curve);
    // The curve's ends are hypot(140, 525), about 543, apart and a dash with its gap takes 12, so
    // even a straight line would need 45 dashes.
    ASSERT_GT(dashes.size(), 40u);
    expectNear(dashes.front().front(), curve.p0);
    double drawn = 0;
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        const double length = polylineLength(dashes[i]);
        drawn += length;
        if (i + 1 < dashes.size()) {
            EXPECT_NEAR(length, 8, 1e-6) << i;
            // The gap to the next dash is 4 along the curve, so at most 4 as the crow flies.
            const Point a = dashes[i].back(), b = dashes[i + 1].front();
            EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), 4 + 1e-6) << i;
            EXPECT_GT(std::hypot(b.x - a.x, b.y - a.y), 3.5) << i;
        } else {
            EXPECT_LE(length, 8 + 1e-6);
        }
    }
    // Two thirds of the length is drawn, give or take the cut last piece.
    double total = 0;
    for (int i = 1; i <= 10000; ++i) {
        const Point a = curve.at((i - 1) / 10000.0), b = curve.at(i / 10000.0);
        total += std::hypot(b.x - a.x, b.y - a.y);
    }
    // Whole cycles of 12 draw exactly two thirds. Only the cut cycle departs from that, by at most
    // 8 - 16 / 3, about 2.7.
    EXPECT_NEAR(drawn, total * 2 / 3, 8);

    // A curve of no length yields no pieces at all, not one empty dash.
    EXPECT_TRUE(dashedPieces({{5, 5}, {5, 5}, {5, 5}, {5, 5}}).empty());
}

TEST(ErdGeometry, BadgesAreRoundTwentyFourAcross)
{
    // The radius is 12 and the rim counts as inside. An offset of (8, 8) is about 11.3 away and
    // (9, 9) about 12.7, which a 24 square would still accept.
    EXPECT_TRUE(badgeContains({100, 100}, {112, 100}));
    EXPECT_TRUE(badgeContains({100, 100}, {108, 108}));
    EXPECT_FALSE(badgeContains({100, 100}, {109, 109}));
}

} // namespace
