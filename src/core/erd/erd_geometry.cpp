/*
 * Computes the positions and shapes of the diagram from plain numbers, without keeping any state.
 * Card heights follow from field counts, and relationGeometry uses them to anchor a curve between
 * two cards. That geometry then feeds dashedPieces, which cuts the curve into strokes, and
 * relationMarkers, which draws its ends. Separate functions zoom the view and place new entities
 * by converting between viewport and canvas units.
 */
#include "erd/erd_geometry.h"

#include <algorithm>
#include <cmath>

namespace kivora::erd {

namespace {

double distance(Point a, Point b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

Point lerp(Point a, Point b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The painter draws over the later of two entities that share an id, since that card is the
// one drawn on top.
const ErdEntity *lastEntityWithId(const ErdCanvasData &data, std::string_view id)
{
    for (auto it = data.entities.rbegin(); it != data.entities.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

// Enough straight pieces that none is much longer than two units: the curve stays smooth at
// the largest zoom, and a dash of eight units follows it closely.
std::vector<Point> flatten(const Cubic &c)
{
    const double controlLength = distance(c.p0, c.c1) + distance(c.c1, c.c2) + distance(c.c2, c.p3);
    // The path through the control points is never shorter than the curve, so half its length
    // gives enough pieces: 300 units give 150. The minimum of 1 keeps both end points for a curve
    // of no length, and the maximum limits the work beyond 8192 units.
    const int steps = static_cast<int>(std::clamp(std::ceil(controlLength / 2), 1.0, 4096.0));
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i)
        points.push_back(c.at(static_cast<double>(i) / steps));
    return points;
}

} // namespace

ViewTransform zoomedAbout(const ViewTransform &view, Point pointer, double wheelDelta)
{
    // The ratio below must come from the clamped scale; otherwise the canvas would keep sliding
    // once a zoom limit is reached. For a pointer at 100, tx 20 and a scale going from 1 to 2, the
    // new tx is 100 - 80 * 2 = -60, and canvas point 80 still lands on 100.
    const double scale = std::clamp(view.scale * std::exp(-wheelDelta / 200), minScale, maxScale);
    const double ratio = scale / view.scale;
    return {scale, pointer.x - (pointer.x - view.tx) * ratio,
            pointer.y - (pointer.y - view.ty) * ratio};
}

// Three fields give 44 + 90 + 32 = 166. layoutCard stacks its rows with the same constants, so the
// two must change together.
double cardHeight(std::size_t fieldCount)
{
    return headerHeight + fieldRowHeight * static_cast<double>(fieldCount) + addFieldRowHeight;
}

Rect cardRect(const ErdEntity &e)
{
    return {e.x, e.y, cardWidth, cardHeight(e)};
}

EntityPlacement addedEntityPlacement(const ViewTransform &view, double windowWidth,
                                     double windowHeight, std::size_t entityCount)
{
    // The window's centre is converted to canvas units before the shifts, so 130 (half a card's
    // width), 80 and the offset don't depend on zoom. With a 1000 by 800 window, an untouched view
    // and two entities, the card goes to (418, 368) with colour 2.
    const double offset = 24 * static_cast<double>(entityCount);
    return {{(windowWidth / 2 - view.tx) / view.scale - 130 + offset,
             (windowHeight / 2 - view.ty) / view.scale - 80 + offset},
            static_cast<std::int64_t>(entityCount % headerPaletteSize)};
}

std::size_t headerPaletteIndex(std::optional<std::int64_t> headerColorIndex)
{
    if (!headerColorIndex)
        return 0;
    // The remainder takes the sign of the stored index, so -3 gives -3 and is lifted to 5, while
    // 11 gives 3.
    const std::int64_t r = *headerColorIndex % headerPaletteSize;
    return static_cast<std::size_t>(r < 0 ? r + headerPaletteSize : r);
}

Point Cubic::at(double t) const
{
    // The four weights add up to 1 for any t; t = 0 yields p0 and t = 1 yields p3.
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

RelationGeometry relationGeometry(const ErdEntity &from, const ErdEntity &to)
{
    RelationGeometry g;
    const double fromMiddle = from.y + cardHeight(from) / 2;
    const double toMiddle = to.y + cardHeight(to) / 2;
    // Only the left edges are compared. At equal x the line leaves the right side of `from` and
    // enters the left side of `to`.
    if (from.x <= to.x) {
        g.start = {from.x + cardWidth, fromMiddle};
        g.end = {to.x, toMiddle};
        g.startDirection = 1;
        g.endDirection = -1;
    } else {
        g.start = {from.x, fromMiddle};
        g.end = {to.x + cardWidth, toMiddle};
        g.startDirection = -1;
        g.endDirection = 1;
    }
    // Each control point shares its end's y, so the curve meets both cards horizontally, in line
    // with the markers.
    const double m = (g.start.x + g.end.x) / 2;
    g.curve = {g.start, {m, g.start.y}, {m, g.end.y}, g.end};
    // The curve is symmetric about its middle, so this is also its midpoint at t = 1/2.
    g.badgeCentre = {m, (g.start.y + g.end.y) / 2};
    return g;
}

std::optional<RelationGeometry> relationGeometry(const ErdCanvasData &data,
                                                 const ErdRelation &relation)
{
    const ErdEntity *from = lastEntityWithId(data, relation.fromEntityId);
    const ErdEntity *to = lastEntityWithId(data, relation.toEntityId);
    if (!from || !to)
        return std::nullopt;
    return relationGeometry(*from, *to);
}

std::vector<Polyline> dashedPieces(const Cubic &curve, double on, double off)
{
    // A positive `on` guarantees that the inner loop below advances, even with no gap. The negated
    // tests reject NaN too.
    if (!(on > 0) || !(off >= 0))
        return {};
    const std::vector<Point> points = flatten(curve);
    std::vector<Polyline> dashes;
    Polyline current{points.front()};
    bool drawing = true;
    // This carries over from one straight piece to the next, so dashes keep their length across
    // the joints of the flattened curve.
    double remaining = on; // of the current dash or gap
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1];
        const Point b = points[i];
        const double length = distance(a, b);
        if (length == 0)
            continue;
        double used = 0;
        // One piece may hold several dashes. With 8 on and 4 off, a straight 20 units is cut at 8
        // and 12, and the last dash runs from 12 to 20.
        while (length - used > remaining) {
            used += remaining;
            const Point q = lerp(a, b, used / length);
            if (drawing) {
                current.push_back(q);
                dashes.push_back(std::move(current));
                current.clear();
            } else {
                current = {q};
            }
            drawing = !drawing;
            remaining = drawing ? on : off;
        }
        remaining -= length - used;
        if (drawing)
            current.push_back(b);
    }
    // A lone point is no line; that happens when the curve has no length and only its start was
    // stored.
    if (drawing && current.size() >= 2)
        dashes.push_back(std::move(current));
    return dashes;
}

Segment oneBar(Point p, double direction)
{
    const double x = p.x + 10 * direction;
    return {{x, p.y - 6}, {x, p.y + 6}};
}

std::vector<Segment> crowsFoot(Point p, double direction)
{
    const double x = p.x + 12 * direction;
    return {{p, {x, p.y - 7}}, {p, {x, p.y}}, {p, {x, p.y + 7}}};
}

std::vector<Segment> relationMarkers(const RelationGeometry &g, ErdRelationType type)
{
    // For manyToOne this gives three lines at the start followed by one bar at the end; manyToMany
    // gives six segments and oneToOne two.
    const bool manyAtStart =
        type == ErdRelationType::manyToOne || type == ErdRelationType::manyToMany;
    const bool manyAtEnd =
        type == ErdRelationType::oneToMany || type == ErdRelationType::manyToMany;
    std::vector<Segment> out;
    auto mark = [&](bool many, Point p, double direction) {
        if (many) {
            const auto foot = crowsFoot(p, direction);
            out.insert(out.end(), foot.begin(), foot.end());
        } else {
            out.push_back(oneBar(p, direction));
        }
    };
    mark(manyAtStart, g.start, g.startDirection);
    mark(manyAtEnd, g.end, g.endDirection);
    return out;
}

// The rim counts as inside: a point exactly 12 units from the centre is a hit.
bool badgeContains(Point centre, Point p)
{
    return distance(centre, p) <= badgeDiameter / 2;
}

} // namespace kivora::erd
