#include "widgets/common/dot_grid.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Device pixels; larger tiles drift less from the exact grid when the spacing is fractional.
constexpr int tileMinimum = 256;

} // namespace

const QPixmap &DotGrid::tile(const Dots &dots, qreal ratio)
{
    if (!m_tile.isNull() && m_dots == dots && m_ratio == ratio)
        return m_tile;
    const double step = dots.spacing * ratio;
    const int count = std::max(1, int(std::ceil(tileMinimum / step)));
    const int side = std::max(1, int(std::lround(step * count)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(dots.background);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(dots.color);
        const double radius = dots.radius * ratio;
        const double cell = double(side) / count;
        // Each dot sits in the middle of its cell, whole inside the tile.
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j)
                p.drawEllipse(QPointF((i + 0.5) * cell, (j + 0.5) * cell), radius, radius);
    }
    m_tile = QPixmap::fromImage(image);
    m_tile.setDevicePixelRatio(ratio);
    m_dots = dots;
    m_ratio = ratio;
    return m_tile;
}

void DotGrid::paint(QPainter &painter, const QRectF &area, const QPointF &anyDot, const Dots &dots,
                    qreal ratio)
{
    if (area.isEmpty() || dots.spacing <= 0)
        return;
    const QPixmap &pixmap = tile(dots, ratio);
    // A dot stands in the middle of each cell: the tile starts half a spacing before one.
    const QPointF origin = anyDot - QPointF(dots.spacing / 2, dots.spacing / 2);
    const QPointF previous = painter.brushOrigin();
    painter.setBrushOrigin(origin);
    painter.fillRect(area, QBrush(pixmap));
    painter.setBrushOrigin(previous);
}
