#pragma once

#include <QColor>
#include <QPixmap>

class QPainter;
class QRectF;
class QPointF;

// The canvases' dot grid, drawn as a tiled pixmap: 360,000 single dots cost a frame 60 ms, a
// tile brush under 2 ms. The tile is made again only when the spacing, the dot or the colours
// change, so panning reuses it.
class DotGrid final {
public:
    struct Dots {
        double spacing = 0; // logical pixels between neighbouring dots
        double radius = 0;  // logical pixels
        QColor color;
        // Painted under the dots, so the grid is one opaque fill; transparent leaves what lies
        // below.
        QColor background = Qt::transparent;
        friend bool operator==(const Dots &, const Dots &) = default;
    };

    // Fills `area` with dots; one of them sits at `anyDot`, the others every `spacing` from it.
    void paint(QPainter &painter, const QRectF &area, const QPointF &anyDot, const Dots &dots,
               qreal devicePixelRatio);

private:
    const QPixmap &tile(const Dots &dots, qreal devicePixelRatio);

    QPixmap m_tile;
    Dots m_dots;
    qreal m_ratio = 0;
};
