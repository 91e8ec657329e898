#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The shape of a soft drop shadow: how far below its box it falls and how far it spreads around
// it. Its colour comes from the look.
struct SoftShadow {
    qreal offset = 0;
    qreal blur = 0;
};

// Paints the shadow of a box with rounded corners of `radius`: a blur made of stacked rounded
// rectangles, each a little larger and all faint, whose alphas add up to `color` along the box's
// edge and fade out `blur` beyond it. The box is painted over it; nothing is cut out below.
void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &color,
                     SoftShadow shadow);

// Paints the surface of a panel, a menu box or a dialog filling `rect`: rounded by `radius`,
// filled with `fill` and outlined 1 wide in `border`, the outline inside the rectangle.
void paintPanel(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                const QColor &border);
