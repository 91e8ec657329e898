#pragma once

#include "widgets/common/panel_paint.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QSize>

class QPainter;

// What a shadow tile shows: the soft shadow of a box with rounded corners and, when `fill` or
// `border` is not transparent, the box itself over it as paintPanel() draws it.
struct ShadowTileLook {
    qreal radius = 0;
    SoftShadow shadow;
    QColor shadowColor;
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
};

// How far a tile reaches beyond its box on every side: the shadow's blur and its drop.
int shadowTileMargin(SoftShadow shadow);

// The picture of a box of `size` in `look`, the box `shadowTileMargin()` in from its corner. A
// dozen translucent rounded rectangles cost more than the rest of a window together, and Qt 6
// hands their rasterizing to worker threads that a busy machine makes slow; so each size, look
// and pixel ratio is drawn once and kept in QPixmapCache, and what is repainted under it (a
// dialog's veil, a board's tiles) pays only for copying it.
QPixmap shadowTile(QSize size, const ShadowTileLook &look, qreal pixelRatio);

// Draws the tile of `box` where the box lies, at the pixel ratio of the painter's device.
void paintShadowTile(QPainter &painter, const QRectF &box, const ShadowTileLook &look);

// The shadow of boxes of every size with one corner radius, such as a diagram's cards: drawn
// from the tile of a box whose straight edges are one pixel long, whose middle row and column
// are stretched along each box's edges. What lies under the box is not drawn.
class StretchedShadow final {
public:
    StretchedShadow(qreal radius, const QColor &color, SoftShadow shadow, qreal pixelRatio);

    void paint(QPainter &painter, const QRectF &box) const;

private:
    QPixmap m_tile;
    int m_margin = 0;
};
