/*
 * Converts between screen pixels and canvas units, and works out what a pointer hits, what a drag
 * makes and which boxes need painting. The functions keep no state: each works from the view,
 * points and elements passed in and returns a value for the caller to use or store. Pointer
 * positions arrive in pixels and are taken to canvas units before they meet an element's box,
 * while the grip test takes the element to the screen instead, so that its reach does not change
 * with the zoom.
 */
#include "design/canvas_geometry.h"

#include <algorithm>
#include <cmath>

namespace kivora {

namespace {

constexpr double minBoxSide = 4;
constexpr double gripReach = 10;   // pixels, whatever the zoom
constexpr double shortestLine = 2; // canvas units along both axes
constexpr Rect defaultBox{0, 0, 120, 80};

} // namespace

Rect CanvasTransform::_screenRect(const DesignElement &e) const
{
    const Point topLeft = _toScreen({e.x, e.y});
    // Only the corner takes the pan offset; sizes scale by the zoom alone and keep their sign. At
    // zoom 2 and pan 10, x 5 with width -30 becomes 20 with -60.
    return {topLeft.x, topLeft.y, e.width * zoom, e.height * zoom};
}

std::array<Point, 8> _handles(const Rect &r)
{
    const double left = r.x;
    const double midX = r.x + r.width / 2;
    const double right = r.x + r.width;
    const double top = r.y;
    const double midY = r.y + r.height / 2;
    const double bottom = r.y + r.height;
    return {{{left, top},
             {midX, top},
             {right, top},
             {left, midY},
             {right, midY},
             {left, bottom},
             {midX, bottom},
             {right, bottom}}};
}

int _hitHandle(const DesignElement &e, const CanvasTransform &view, Point s)
{
    if (e.type == "line")
        return -1;
    const auto grips = _handles(view._screenRect(e));
    // On small boxes the reaches overlap and the lowest index wins: the centre of a 4 x 4 pixel
    // box is within reach of all eight grips and gives 0.
    for (int i = 0; i < int(grips.size()); ++i) {
        const double dx = s.x - grips[i].x;
        const double dy = s.y - grips[i].y;
        if (std::sqrt(dx * dx + dy * dy) < gripReach)
            return i;
    }
    return -1;
}

const DesignElement *_hitTest(std::span<const DesignElement> elements, Point canvasPoint)
{
    // Later elements lie on top, so the search runs from the end, and a hidden or locked element
    // lets it go on to what lies beneath. The pointer returned leads into the caller's storage and
    // lasts only as long as that does.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->visible && !it->locked && it->contains(canvasPoint))
            return &*it;
    return nullptr;
}

Rect _doResize(int handle, const Rect &origin, Point resizeStart, Point s, double zoom)
{
    if (handle < 0 || handle > 7)
        return origin;
    // The whole drag is measured from its start, so `origin` must be the box as it was then;
    // passing the box already resized would add the movement twice. At zoom 2 a drag of 30 pixels
    // is 15 units.
    const double dx = (s.x - resizeStart.x) / zoom;
    const double dy = (s.y - resizeStart.y) / zoom;
    // Which edges each grip carries, in grip order.
    constexpr bool movesLeft[8] = {true, false, false, true, false, true, false, false};
    constexpr bool movesRight[8] = {false, false, true, false, true, false, false, true};
    constexpr bool movesTop[8] = {true, true, true, false, false, false, false, false};
    constexpr bool movesBottom[8] = {false, false, false, false, false, true, true, true};

    Rect r = origin;
    // Moving the left edge takes from the width what it adds to x, so the right edge stays put: x
    // 10, width 100 and dx 15 give x 25 and width 85, still ending at 110.
    if (movesLeft[handle]) {
        r.x += dx;
        r.width -= dx;
    }
    if (movesRight[handle])
        r.width += dx;
    if (movesTop[handle]) {
        r.y += dy;
        r.height -= dy;
    }
    if (movesBottom[handle])
        r.height += dy;
    r.width = std::max(r.width, minBoxSide);
    r.height = std::max(r.height, minBoxSide);
    return r;
}

namespace {

Rect spannedBox(Point a, Point b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect lineBox(Point a, Point b)
{
    // The sizes keep their signs, as they carry the line's direction: from (50, 50) to (20, 60)
    // the width is -30 and the height 10.
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

} // namespace

DrawOutcome _finishDraw(DesignTool tool, const CanvasTransform &view, Point drawStart,
                        Point drawCurrent)
{
    const Point a = view._toCanvas(drawStart);
    const Point b = view._toCanvas(drawCurrent);
    DrawOutcome out;
    out.anchor = a;
    switch (tool) {
    case DesignTool::text:
        out.kind = DrawOutcome::Kind::askForText;
        out.box = textBoxAt(a);
        break;
    case DesignTool::line:
        if (std::abs(b.x - a.x) < shortestLine && std::abs(b.y - a.y) < shortestLine)
            break;
        out.kind = DrawOutcome::Kind::create;
        out.box = lineBox(a, b);
        break;
    case DesignTool::rect:
    case DesignTool::ellipse:
        out.kind = DrawOutcome::Kind::create;
        out.box = spannedBox(a, b);
        // One short side replaces the whole box: a drag of 100 x 3 from (200, 100) gives 120 x 80
        // at (140, 60).
        if (out.box.width < minBoxSide || out.box.height < minBoxSide)
            out.box = {a.x - defaultBox.width / 2, a.y - defaultBox.height / 2, defaultBox.width,
                       defaultBox.height};
        break;
    case DesignTool::select:
    case DesignTool::hand:
        break;
    }
    return out;
}

Rect _previewBox(DesignTool tool, const CanvasTransform &view, Point drawStart, Point drawCurrent)
{
    const Point a = view._toCanvas(drawStart);
    const Point b = view._toCanvas(drawCurrent);
    return tool == DesignTool::line ? lineBox(a, b) : spannedBox(a, b);
}

Rect textBoxAt(Point anchor)
{
    return {anchor.x - 60, anchor.y - 12, 200, 40};
}

CanvasTransform _zoomAtPointer(const CanvasTransform &view, Point pointer, double scrollDeltaY)
{
    const double factor = scrollDeltaY > 0 ? 0.9 : 1.1;
    const Point underPointer = view._toCanvas(pointer);
    CanvasTransform next = view;
    next.zoom = std::clamp(view.zoom * factor, CanvasTransform::minZoom, CanvasTransform::maxZoom);
    const Point moved = next._toScreen(underPointer);
    // The pan takes back how far the zoom moved the point. From zoom 1 and pan 0 with the pointer
    // at 100, zooming in puts the point at 110, so the pan becomes -10.
    next.panOffset.x += pointer.x - moved.x;
    next.panOffset.y += pointer.y - moved.y;
    return next;
}

Point _gridOrigin(const CanvasTransform &view)
{
    const double spacing = gridSpacing * view.zoom;
    auto remainder = [spacing](double offset) {
        const double r = std::fmod(offset, spacing);
        // std::fmod keeps the sign of the offset, so a negative remainder moves up by one spacing:
        // a pan of -10 at zoom 1 gives 14.
        return r < 0 ? r + spacing : r;
    };
    return {remainder(view.panOffset.x), remainder(view.panOffset.y)};
}

Rect visibleCanvasRect(const CanvasTransform &view, double width, double height)
{
    const Point topLeft = view._toCanvas({0, 0});
    return {topLeft.x, topLeft.y, width / view.zoom, height / view.zoom};
}

bool boxesMeet(const Rect &a, const Rect &b)
{
    // Needs sizes of zero or more, as `paintedBounds` gives; a line's signed box has to be
    // normalised first.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}

Rect paintedBounds(const DesignElement &e)
{
    const Rect box = e.bounds();
    const double grow = std::max(0.0, e.strokeWidth) / 2;
    return {box.x - grow, box.y - grow, box.width + 2 * grow, box.height + 2 * grow};
}

double textHeightBound(const DesignElement &e)
{
    std::size_t characters = 0;
    std::size_t breaks = 0;
    for (unsigned char c : e.text) {
        // Every byte but UTF-8's continuation bytes starts a character; a line break is none.
        breaks += c == '\n';
        characters += (c & 0xC0) != 0x80 && c != '\n';
    }
    // A text of line breaks alone still has height. Leaving on a font size of zero also keeps the
    // division below from having a zero width.
    if (characters + breaks == 0 || e.fontSize <= 0)
        return 0;
    const double width = std::max(std::abs(e.width), e.fontSize);
    // Ten characters of size 16 in a width of 40 wrap to 160 / 40 = 4 lines; one line break makes
    // 5, and the bound 5 * 16 * 1.3 = 104 units.
    const double lines =
        std::min(double(characters), std::ceil(double(characters) * e.fontSize / width)) +
        double(breaks);
    return lines * e.fontSize * 1.3;
}

} // namespace kivora
