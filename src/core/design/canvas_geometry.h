#pragma once

#include "design/design_element.h"

#include <array>
#include <span>

namespace kivora {

// The view of a design canvas: where the canvas origin sits on the screen and how many pixels
// one canvas unit takes. Never stored; every page opens at zoom 1 with the origin top-left.
struct CanvasTransform {
    static constexpr double minZoom = 0.1;
    static constexpr double maxZoom = 10;

    Point panOffset;
    double zoom = 1;

    Point _toScreen(Point canvas) const
    {
        return {canvas.x * zoom + panOffset.x, canvas.y * zoom + panOffset.y};
    }
    Point _toCanvas(Point screen) const
    {
        return {(screen.x - panOffset.x) / zoom, (screen.y - panOffset.y) / zoom};
    }
    // The element's stored box on the screen (not normalised: what the painter draws).
    Rect _screenRect(const DesignElement &e) const;
};

// The eight grips of a screen box: 0 top-left, 1 top-centre, 2 top-right, 3 middle-left,
// 4 middle-right, 5 bottom-left, 6 bottom-centre, 7 bottom-right.
std::array<Point, 8> _handles(const Rect &screenRect);

// The grip of the element under the screen point `s`, or -1. Lines have no grips; otherwise
// the first grip, in index order, whose centre is closer than 10 pixels wins.
int _hitHandle(const DesignElement &e, const CanvasTransform &view, Point s);

// The top-most visible, unlocked element that contains the canvas point, or nullptr.
const DesignElement *_hitTest(std::span<const DesignElement> elements, Point canvasPoint);

// The box after dragging grip `handle` from `resizeStart` to `s` (screen pixels), starting
// from `origin` (canvas units). Width and height never fall below 4; the position is not
// corrected for that, so a grip dragged past the opposite edge carries the box along with it.
// An index outside 0..7 leaves the box as it was.
Rect _doResize(int handle, const Rect &origin, Point resizeStart, Point s, double zoom);

// How a drag with a drawing tool ends.
struct DrawOutcome {
    enum class Kind {
        nothing,   // the drag made nothing (a line too short, or not a drawing tool)
        create,    // create the element over `box`
        askForText // ask for a text, then place it with `textBoxAt(anchor)`
    };
    Kind kind = Kind::nothing;
    Rect box;
    Point anchor; // canvas point where the drag began
};

// The box a finished drag from `drawStart` to `drawCurrent` (screen pixels) makes. A box
// smaller than 4 units either way becomes the 120 x 80 default centred on the drag's start, so
// a click-like drag still gives a usable shape; a line shorter than 2 units both ways is none.
DrawOutcome _finishDraw(DesignTool tool, const CanvasTransform &view, Point drawStart,
                        Point drawCurrent);

// The raw dragged box or line shown while drawing, without the size rules of `_finishDraw`.
Rect _previewBox(DesignTool tool, const CanvasTransform &view, Point drawStart, Point drawCurrent);

// Where a text element asked for at `anchor` is placed: 60 units left of and 12 above it.
Rect textBoxAt(Point anchor);

// The view after one wheel step with the pointer at `pointer` (screen pixels): zooms out by
// 0.9 when scrolling down, else in by 1.1, within 0.1..10, keeping the canvas point under the
// pointer where it was.
CanvasTransform _zoomAtPointer(const CanvasTransform &view, Point pointer, double scrollDeltaY);

// The dot grid: 24 units apart, so its spacing on the screen follows the zoom. Its first column
// and row, the non-negative remainders of the pan offset by the spacing, so the grid moves with
// the canvas and starts inside the area.
inline constexpr double gridSpacing = 24;
Point _gridOrigin(const CanvasTransform &view);

// The part of the canvas (canvas units) that an area of `width` × `height` pixels shows.
Rect visibleCanvasRect(const CanvasTransform &view, double width, double height);

// Whether two boxes overlap or touch; what culling asks of an element's painted box.
bool boxesMeet(const Rect &a, const Rect &b);

// The box an element paints into, in canvas units: its bounds, normalised, grown by half its
// stroke all round (a line's round caps reach that far beyond its ends). A text's glyphs may run
// below its box; the caller grows it by what its layout takes.
Rect paintedBounds(const DesignElement &e);

// How far below its top a text element's lines can reach, in canvas units, without laying it
// out: every character at most one em wide, wrapped at the box's width (at least an em), each
// line 1.3 times the font size, each line break starting a line. Culling with it never drops a
// text that shows, and never has to lay out one that does not.
double textHeightBound(const DesignElement &e);

// The layers list shows the top-most element first: row 0 is the last element of the list.
inline std::size_t layerRowOf(std::size_t index, std::size_t count)
{
    return count - 1 - index;
}
inline std::size_t elementIndexOfRow(std::size_t row, std::size_t count)
{
    return count - 1 - row;
}

} // namespace kivora
