#pragma once

#include "erd/erd_canvas_data.h"
#include "geometry/plane.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kivora::erd {

// The numbers of the diagram canvas, in canvas units (one logical pixel at scale 1). The view
// paints and hit-tests with these; nothing here knows about widgets.

inline constexpr double canvasSize = 4000;
inline constexpr double gridSpacing = 28;
inline constexpr double minScale = 0.15;
inline constexpr double maxScale = 3.0;
inline constexpr double cardWidth = 260;
inline constexpr double headerHeight = 44;
inline constexpr double fieldRowHeight = 30;
inline constexpr double addFieldRowHeight = 32;
inline constexpr double badgeDiameter = 24;
inline constexpr double dashOn = 8;
inline constexpr double dashOff = 4;
inline constexpr std::int64_t headerPaletteSize = 8;

struct Segment {
    Point from;
    Point to;
    friend bool operator==(const Segment &, const Segment &) = default;
};

// Scale and translation of the canvas in the viewport: viewport = canvas * scale + translation.
struct ViewTransform {
    double scale = 1;
    double tx = 0;
    double ty = 0;

    Point toViewport(Point canvas) const { return {canvas.x * scale + tx, canvas.y * scale + ty}; }
    Point toCanvas(Point viewport) const
    {
        return {(viewport.x - tx) / scale, (viewport.y - ty) / scale};
    }
    friend bool operator==(const ViewTransform &, const ViewTransform &) = default;
};

// A wheel movement of `wheelDelta` logical pixels multiplies the scale by e^(-delta/200),
// kept within minScale..maxScale, about `pointer` (viewport coordinates): the canvas point
// under the pointer stays under it.
ViewTransform zoomedAbout(const ViewTransform &view, Point pointer, double wheelDelta);

// A pointer movement on screen, in canvas units: dragging at scale 2 by 100 pixels moves a
// card by 50.
inline Point canvasDelta(Point screenDelta, double scale)
{
    return {screenDelta.x / scale, screenDelta.y / scale};
}

// 44 for the header, 30 per field, 32 for the add-field row.
double cardHeight(std::size_t fieldCount);
inline double cardHeight(const ErdEntity &e)
{
    return cardHeight(e.fields.size());
}
Rect cardRect(const ErdEntity &e);

// Where "엔티티 추가" puts the (n+1)-th entity: its header near the middle of the window,
// each later one 24 units further right and down, with the header colours in turn.
struct EntityPlacement {
    Point position;
    std::int64_t headerColorIndex = 0;
};
EntityPlacement addedEntityPlacement(const ViewTransform &view, double windowWidth,
                                     double windowHeight, std::size_t entityCount);

// Index into the header palette: the non-negative remainder of the stored index, 0 for none.
std::size_t headerPaletteIndex(std::optional<std::int64_t> headerColorIndex);

// A cubic Bézier curve.
struct Cubic {
    Point p0, c1, c2, p3;
    Point at(double t) const;
};

// Where a relation's line runs and how its end markers point. Each direction is +1 or -1: the
// marker at that end extends from the card edge along x by that sign, towards the line.
struct RelationGeometry {
    Point start;
    Point end;
    double startDirection = 1;
    double endDirection = -1;
    Cubic curve;
    Point badgeCentre;
};

// The line leaves and enters the cards at the middle of their facing sides.
RelationGeometry relationGeometry(const ErdEntity &from, const ErdEntity &to);
// For a relation of the diagram, its entities found as the painter finds them (the last one
// with each id); none when either is missing, and then no line and no badge are drawn.
std::optional<RelationGeometry> relationGeometry(const ErdCanvasData &data,
                                                 const ErdRelation &relation);

// The dashes along the curve: walking its length from the start, `on` units drawn and `off`
// skipped, beginning with a drawn dash; the last piece is cut at the end. Each dash is a
// polyline that follows the curve.
using Polyline = std::vector<Point>;
std::vector<Polyline> dashedPieces(const Cubic &curve, double on = dashOn, double off = dashOff);

// The one-bar mark at (px, py): a line across, 10 units along `direction`.
Segment oneBar(Point p, double direction);
// The crow's foot at (px, py): three lines opening 12 units along `direction`.
std::vector<Segment> crowsFoot(Point p, double direction);
// Both end marks of a relation of that type: a crow's foot on each "many" side, else a bar.
std::vector<Segment> relationMarkers(const RelationGeometry &g, ErdRelationType type);

// Whether `p` (canvas units) is on the round badge centred at `centre`.
bool badgeContains(Point centre, Point p);

} // namespace kivora::erd
