#pragma once

namespace kivora {

// The farthest a position or size on a canvas reaches, either way, in canvas units. Stored
// numbers beyond it read as it: far beyond anything drawn by hand, yet every element stays
// reachable and every number finite, so it is written back as it was read.
inline constexpr double canvasExtent = 1e7;

// A point on a canvas or on the screen, in canvas units or pixels; which one is said where it
// is used. The canvases compute in doubles, as their documents store positions.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

// An axis-aligned box: top-left corner and size.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Edges included.
    bool contains(Point p) const
    {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    friend bool operator==(const Rect &, const Rect &) = default;
};

} // namespace kivora
