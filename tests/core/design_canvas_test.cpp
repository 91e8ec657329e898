/*
 * Checks the arithmetic behind the design canvas without a window: the mapping between screen and
 * canvas, grips and hit tests, resizing, drawing, zoom, grid and culling, and then the parsing and
 * display of property values. A transform of a pan offset and a zoom links the two coordinate
 * systems, and most functions take it together with points in screen pixels. Each is a plain
 * function of its arguments, so the tests are mainly tables of inputs and results worked out by
 * hand.
 */
#include "design/canvas_geometry.h"
#include "design/property_values.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kivora;

namespace {

// The id equals the type, so a test can tell elements apart by the name it gave them. Width and
// height may be negative, as a line stores its direction in them.
DesignElement box(std::string type, double x, double y, double w, double h)
{
    DesignElement e;
    e.type = std::move(type);
    // Copied from the element, because the parameter has already been moved from.
    e.id = e.type;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    return e;
}

// For results that pass through a zoom or a remainder, where rounding makes exact equality too
// strict.
void expectNear(Point actual, Point expected, const std::string &what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

TEST(CanvasMapping, ScreenAndCanvasPointsMapBothWays)
{
    // A screen coordinate is the pan plus the zoom times the canvas coordinate: -30 + 2 * 10 = -10
    // and 50 + 2 * 20 = 90.
    const CanvasTransform view{{-30, 50}, 2};
    EXPECT_EQ(view._toScreen({10, 20}), (Point{-10, 90}));
    EXPECT_EQ(view._toCanvas({-10, 90}), (Point{10, 20}));
    // The screen box is the stored box scaled, not normalised.
    EXPECT_EQ(view._screenRect(box("line", 10, 20, -5, 6)), (Rect{-10, 90, -10, 12}));
}

TEST(CanvasGrips, GripsAreTheCornersAndEdgeMidpointsInOrder)
{
    const auto grips = _handles({10, 20, 100, 50});
    // Row by row from the top, left to right; the middle row has only its two ends. The midpoints
    // are 10 + 100 / 2 = 60 across and 20 + 50 / 2 = 45 down.
    const Point expected[8] = {{10, 20},  {60, 20}, {110, 20}, {10, 45},
                               {110, 45}, {10, 70}, {60, 70},  {110, 70}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(grips[i], expected[i]) << "grip " << i;
}

TEST(CanvasGrips, AGripIsHitWithinTenPixelsWhateverTheZoom)
{
    // At zoom 2 and pan (100, 0) the box 0..50 x 0..40 covers 100..200 x 0..80 on screen.
    const CanvasTransform view{{100, 0}, 2};
    const DesignElement rect = box("rect", 0, 0, 50, 40);
    // Distances are in screen pixels, so the reach stays the same at every zoom. (193, 73) is 7
    // off each way from the corner at (200, 80), about 9.9 in all, and still hits. The middle of
    // the box is too far from every grip.
    const struct {
        Point s;
        int grip;
    } cases[] = {
        {{100, 0}, 0},  {{109.9, 0}, 0}, {{110, 0}, -1}, // exactly 10 away misses
        {{150, 5}, 1},  {{206, 7}, 2},   {{95, 45}, 3},  {{200, 40}, 4},
        {{100, 80}, 5}, {{150, 89}, 6},  {{193, 73}, 7}, {{150, 40}, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_hitHandle(rect, view, c.s), c.grip) << c.s.x << ", " << c.s.y;

    // On a box smaller than the reach every grip is near; the first in index order wins.
    EXPECT_EQ(_hitHandle(box("rect", 0, 0, 2, 2), {}, {2, 2}), 0);
    // Lines have no grips, even at their corners; flags do not matter for a selected element.
    EXPECT_EQ(_hitHandle(box("line", 0, 0, 50, 40), view, {100, 0}), -1);
    DesignElement locked = rect;
    locked.locked = true;
    locked.visible = false;
    EXPECT_EQ(_hitHandle(locked, view, {200, 80}), 7);
}

TEST(CanvasHitTest, TheTopMostVisibleUnlockedElementWins)
{
    // Later elements lie above earlier ones. The boxes overlap from 50 to 100, so (75, 75) is
    // inside both.
    std::vector<DesignElement> elements = {box("lower", 0, 0, 100, 100),
                                           box("upper", 50, 50, 100, 100)};
    EXPECT_EQ(_hitTest(elements, {75, 75})->id, "upper");
    EXPECT_EQ(_hitTest(elements, {10, 10})->id, "lower");
    EXPECT_EQ(_hitTest(elements, {500, 500}), nullptr);
    // A locked or hidden element lets the click through to the one beneath it.
    elements[1].locked = true;
    EXPECT_EQ(_hitTest(elements, {75, 75})->id, "lower");
    elements[1].locked = false;
    elements[1].visible = false;
    EXPECT_EQ(_hitTest(elements, {75, 75})->id, "lower");
    // The upper element is still hidden and the lower one is now locked, so nothing is left to
    // hit.
    elements[0].locked = true;
    EXPECT_EQ(_hitTest(elements, {75, 75}), nullptr);
    EXPECT_EQ(_hitTest({}, {0, 0}), nullptr);
}

TEST(CanvasResize, EachGripMovesItsOwnEdges)
{
    // A drag of (+20, +40) pixels at zoom 2 is (+10, +20) canvas units.
    const Rect origin{100, 100, 50, 60};
    // The edges a grip does not touch must stay where they are. Grip 0 moves the left and top
    // edges: x goes from 100 to 110 and the width from 50 to 40, so the right edge stays at 150.
    const struct {
        int grip;
        Rect result;
    } cases[] = {
        {0, {110, 120, 40, 40}},
        {1, {100, 120, 50, 40}},
        {2, {100, 120, 60, 40}},
        {3, {110, 100, 40, 60}},
        {4, {100, 100, 60, 60}},
        {5, {110, 100, 40, 80}},
        {6, {100, 100, 50, 80}},
        {7, {100, 100, 60, 80}},
        {-1, origin},
        {8, origin}, // not a grip: nothing changes
    };
    for (const auto &c : cases)
        EXPECT_EQ(_doResize(c.grip, origin, {300, 300}, {320, 340}, 2), c.result)
            << "grip " << c.grip;
}

TEST(CanvasResize, SizesStopAtFourWhileTheBoxTravelsWithThePointer)
{
    const Rect origin{0, 0, 100, 100};
    // The width would be 100 - 150 = -50 and is held at 4, but the left edge still follows the
    // pointer to 150 and does not stop at 96.
    EXPECT_EQ(_doResize(0, origin, {0, 0}, {150, 150}, 1), (Rect{150, 150, 4, 4}));
    EXPECT_EQ(_doResize(7, origin, {0, 0}, {-150, -98}, 1), (Rect{0, 0, 4, 4}));
    // 100 - 95 = 5 is above the limit and kept; 100 - 96 = 4 is exactly on it.
    EXPECT_EQ(_doResize(7, origin, {0, 0}, {-95, -96}, 1), (Rect{0, 0, 5, 4}));
}

TEST(CanvasDrawing, FinishedDragsMakeTheRightBoxes)
{
    using Kind = DrawOutcome::Kind;
    const CanvasTransform plain;
    // A rectangle or ellipse with either side under 4 units becomes a 120 x 80 box centred on the
    // start, so a drag from (100, 100) gives (40, 60). Sizes are judged after the zoom is taken
    // out: in the row at zoom 2, 6 pixels are only 3 units. In the same way 1 pixel at zoom 0.1 is
    // a line of 10 units.
    const struct {
        const char *what;
        DesignTool tool;
        CanvasTransform view;
        Point from, to; // screen
        Kind kind;
        Rect box;
    } cases[] = {
        {"thin rect becomes the default",
         DesignTool::rect,
         plain,
         {100, 100},
         {103, 150},
         Kind::create,
         {40, 60, 120, 80}},
        {"flat ellipse becomes the default",
         DesignTool::ellipse,
         plain,
         {0, 0},
         {50, 3.9},
         Kind::create,
         {-60, -40, 120, 80}},
        {"4 x 4 is big enough",
         DesignTool::rect,
         plain,
         {0, 0},
         {4, 4},
         Kind::create,
         {0, 0, 4, 4}},
        {"backwards ellipse is normalised",
         DesignTool::ellipse,
         plain,
         {200, 150},
         {50, 30},
         Kind::create,
         {50, 30, 150, 120}},
        {"sizes are in canvas units",
         DesignTool::rect,
         {{10, 20}, 2},
         {10, 20},
         {16, 100},
         Kind::create,
         {-60, -40, 120, 80}},
        {"line keeps its direction",
         DesignTool::line,
         plain,
         {100, 100},
         {70, 140},
         Kind::create,
         {100, 100, -30, 40}},
        {"1 x 1 line is too short", DesignTool::line, plain, {10, 10}, {11, 11}, Kind::nothing, {}},
        {"2 x 0 line is long enough",
         DesignTool::line,
         plain,
         {10, 10},
         {12, 10},
         Kind::create,
         {10, 10, 2, 0}},
        {"short line in pixels, long in units",
         DesignTool::line,
         {{0, 0}, 0.1},
         {0, 0},
         {1, 0},
         Kind::create,
         {0, 0, 10, 0}},
        {"text asks, placed left of and above",
         DesignTool::text,
         plain,
         {100, 100},
         {104, 103},
         Kind::askForText,
         {40, 88, 200, 40}},
        {"select draws nothing", DesignTool::select, plain, {0, 0}, {50, 50}, Kind::nothing, {}},
    };
    for (const auto &c : cases) {
        const DrawOutcome out = _finishDraw(c.tool, c.view, c.from, c.to);
        EXPECT_EQ(out.kind, c.kind) << c.what;
        // Without an element to make, the box has no meaning and is not compared.
        if (c.kind != Kind::nothing) {
            EXPECT_EQ(out.box, c.box) << c.what;
        }
        // The anchor is the canvas point where the drag began, and it is given for every outcome,
        // even when nothing is drawn.
        EXPECT_EQ(out.anchor, c.view._toCanvas(c.from)) << c.what;
    }
    // The same box the text case gives: 60 to the left of the point, 12 above it, and 200 x 40 in
    // size.
    EXPECT_EQ(textBoxAt({100, 100}), (Rect{40, 88, 200, 40}));
}

TEST(CanvasDrawing, ThePreviewIsTheRawDraggedBox)
{
    // Sides are put in order, but the minimum size is not applied: the box is shown 3 wide
    // although finishing this drag would make the default box. The line keeps its start and a
    // length of 1.
    EXPECT_EQ(_previewBox(DesignTool::rect, {}, {100, 100}, {97, 150}), (Rect{97, 100, 3, 50}));
    EXPECT_EQ(_previewBox(DesignTool::line, {}, {100, 100}, {101, 100}), (Rect{100, 100, 1, 0}));
}

TEST(CanvasZoom, WheelStepsZoomAboutThePointerWithinTheLimits)
{
    CanvasTransform view{{-30, 50}, 1};
    const Point pointer{200, 120};
    // Taken before any zooming. Mapped back after each run of steps, this canvas point must still
    // be under the pointer.
    const Point under = view._toCanvas(pointer);
    // A negative step zooms in by a factor of 1.1, so two of them give 1.21, shown as 121 percent.
    view = _zoomAtPointer(view, pointer, -1);
    view = _zoomAtPointer(view, pointer, -1);
    EXPECT_EQ(formatForDisplay(view.zoom * 100), "121");
    expectNear(view._toScreen(under), pointer, "the point under the pointer stays");

    view = _zoomAtPointer(view, pointer, 0); // a sideways scroll zooms in too
    EXPECT_NEAR(view.zoom, 1.331, 1e-12);

    // Far more steps than it takes to reach the limit, so the later ones change nothing. They must
    // not shift the pan either, which the check on the point would show.
    for (int i = 0; i < 100; ++i)
        view = _zoomAtPointer(view, pointer, -3);
    // Exact, because the zoom is clamped to the limit itself and does not just come near it.
    EXPECT_EQ(view.zoom, 10);
    EXPECT_EQ(formatForDisplay(view.zoom * 100), "1000");
    expectNear(view._toScreen(under), pointer, "at the upper limit");

    for (int i = 0; i < 100; ++i)
        view = _zoomAtPointer(view, pointer, 3);
    EXPECT_EQ(view.zoom, 0.1);
    EXPECT_EQ(formatForDisplay(view.zoom * 100), "10");
    expectNear(view._toScreen(under), pointer, "at the lower limit");
}

TEST(CanvasGrid, TheGridStartsInsideTheAreaAndMovesWithTheCanvas)
{
    // The first grid point is the pan reduced to a remainder from 0 up to the spacing, which is 24
    // times the zoom. -30 gives 18 because -30 + 48 = 18; a plain remainder would be negative. A
    // pan of exactly 24 gives 0, not 24.
    struct Case {
        CanvasTransform view;
        Point first;
    };
    const Case cases[] = {
        {{{-30, 50}, 1}, {18, 2}}, {{{0, 0}, 1}, {0, 0}},        {{{24, -24}, 1}, {0, 0}},
        {{{-1, 49}, 2}, {47, 1}},  {{{5, -5}, 0.1}, {0.2, 2.2}}, // spacing 2.4 at the smallest zoom
    };
    for (const Case &c : cases)
        expectNear(_gridOrigin(c.view), c.first,
                   "pan " + std::to_string(c.view.panOffset.x) + "," +
                       std::to_string(c.view.panOffset.y) + " zoom " + std::to_string(c.view.zoom));
}

TEST(CanvasCulling, OnlyElementsWhosePaintedBoxMeetsTheViewAreDrawn)
{
    const CanvasTransform view{{100, -50}, 2};
    // The screen's corners mapped back to the canvas: x starts at (0 - 100) / 2 = -50, y at (0 +
    // 50) / 2 = 25, and the size is halved to 400 x 300. The view therefore ends at x = 350 and y
    // = 325.
    const Rect visible = visibleCanvasRect(view, 800, 600);
    EXPECT_EQ(visible, (Rect{-50, 25, 400, 300}));

    // Starts 10 units to the right of the view's edge. Half of the outline set below is 11, which
    // is enough to cross that gap.
    DesignElement outside = box("rect", 360, 100, 20, 20);
    EXPECT_FALSE(boxesMeet(paintedBounds(outside), visible));
    // A thick outline reaches into the view although the box does not.
    outside.strokeWidth = 22;
    EXPECT_TRUE(boxesMeet(paintedBounds(outside), visible));

    // A line drawn right to left is culled by the box of its end points.
    const DesignElement line = box("line", 360, 100, -15, 30);
    EXPECT_TRUE(boxesMeet(paintedBounds(line), visible));
    const DesignElement above = box("ellipse", 0, -80, 50, 50);
    EXPECT_FALSE(boxesMeet(paintedBounds(above), visible));
}

TEST(CanvasCulling, ATextsLinesStayWithinTheirBound)
{
    struct Case {
        const char *text;
        double width;
        double fontSize;
        double bound;
    };
    // The bound is a number of lines times 1.3 times the font size, so 13 per line at size 10. It
    // counts each character as one em wide: a width of 20 holds two, so six characters need three
    // lines. The element's own height of 40 plays no part.
    const Case cases[] = {
        {"", 200, 16, 0},
        {"abcd", 200, 10, 13},            // one line: four ems fit in 200
        {"가나다라마바", 20, 10, 3 * 13}, // six ems over a width of two
        {"a\nb", 200, 10, 2 * 13},        // a line of two characters at most, and a break
        {"abc", 1, 10, 3 * 13},           // narrower than an em: a character a line
        {"가나", -40, 10, 13},            // a hand-made negative width counts as its size
    };
    for (const Case &c : cases) {
        DesignElement e = box("text", 0, 0, c.width, 40);
        e.text = c.text;
        e.fontSize = c.fontSize;
        EXPECT_NEAR(textHeightBound(e), c.bound, 1e-9) << c.text;
    }
}

TEST(CanvasLayers, RowsListTheTopMostElementFirst)
{
    // Rows count from the top while the list is stored from the bottom, so the row is count - 1 -
    // index. The same sum turns a row back into an index, as the loop checks for all five.
    EXPECT_EQ(layerRowOf(4, 5), 0u);
    EXPECT_EQ(layerRowOf(0, 5), 4u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(elementIndexOfRow(layerRowOf(i, 5), 5), i);
}

TEST(PropertyValues, NumberFieldsTakeFiniteDecimalsOnly)
{
    // An empty value means the text is refused as a whole; no number is taken from the front of
    // "12px" or "1.2.3". Blanks around the number are dropped, but not inside it. 1e400 is well
    // formed but too large for a double, so it is refused like the written infinities.
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"12.6", 12.6},
        {"  -3 ", -3},
        {"+4", 4},
        {"1e2", 100},
        {"2.5E-1", 0.25},
        {".5", 0.5},
        {"5.", 5},
        {"\t7\n", 7},
        {"\u30008\u3000", 8}, // ideographic spaces from a Korean input method
        {"abc", {}},
        {"", {}},
        {"  ", {}},
        {"-", {}},
        {".", {}},
        {"1e", {}},
        {"1e+", {}},
        {"1.2.3", {}},
        {"12px", {}},
        {"1 2", {}},
        {"inf", {}},
        {"-Infinity", {}},
        {"nan", {}},
        {"0x10", {}},
        {"1e400", {}},
        {"--1", {}},
        {"+-1", {}},
        {"1,5", {}},
        {"e5", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsePropertyNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(PropertyValues, ClampsOfTheFields)
{
    // The rows sit on or beyond the limits: element sizes have a minimum of 4 and stay unchanged
    // even at a million, strokes lie in 0 to 20, corner radii in 0 to 200 and font sizes in 6 to
    // 200. Fractions inside a range are kept.
    const struct {
        double (*clamp)(double);
        double in;
        double out;
    } cases[] = {
        {clampElementSize, 2, 4},     {clampElementSize, -50, 4},    {clampElementSize, 4, 4},
        {clampElementSize, 1e6, 1e6}, {clampStrokeWidth, 500, 20},   {clampStrokeWidth, -1, 0},
        {clampStrokeWidth, 2.5, 2.5}, {clampCornerRadius, 201, 200}, {clampCornerRadius, -0.1, 0},
        {clampCornerRadius, 12, 12},  {clampFontSize, 3, 6},         {clampFontSize, 250, 200},
        {clampFontSize, 6.5, 6.5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.clamp(c.in), c.out) << c.in;
}

TEST(PropertyValues, DisplayRoundsHalvesAwayFromZero)
{
    // Halves go away from zero on both sides: 2.5 gives 3, where rounding to even would give 2,
    // and -12.5 gives -13. A small negative value shows as "0" without a sign.
    const struct {
        double in;
        const char *shown;
    } cases[] = {
        {12.6, "13"}, {12.5, "13"}, {-12.5, "-13"}, {12.49, "12"}, {-0.4, "0"},
        {0.5, "1"},   {-0.5, "-1"}, {2.5, "3"},     {0, "0"},      {1e20, "100000000000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatForDisplay(c.in), c.shown) << c.in;
    // Stored sizes may be huge; the read-out must not pass through an integer type.
    EXPECT_EQ(formatForDisplay(1e301).size(), 302u);
    EXPECT_EQ(roundForDisplay(-0.4), 0.0);
    // Negative zero compares equal to 0.0, so the check above cannot see it; only the sign bit
    // shows that the minus is gone.
    EXPECT_FALSE(std::signbit(roundForDisplay(-0.4)));
}

} // namespace
