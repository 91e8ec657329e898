#include "widgets/common/panel_paint.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &color,
                     SoftShadow shadow)
{
    if (shadow.blur <= 0 || color.alpha() == 0)
        return;
    // Two layers for every three pixels of blur are as smooth as the eye can tell, and a dozen at
    // most keeps a large panel's shadow cheap to repaint through the change of look.
    const int layers = std::clamp(int(shadow.blur * 2 / 3), 4, 12);
    QColor layer = color;
    layer.setAlphaF(float(1.0 - std::pow(1.0 - color.alphaF(), 1.0 / layers)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    const QRectF dropped = box.translated(0, shadow.offset);
    for (int i = 1; i <= layers; ++i) {
        const qreal spread = shadow.blur * qreal(i) / layers;
        painter.drawRoundedRect(dropped.adjusted(-spread, -spread, spread, spread), radius + spread,
                                radius + spread);
    }
    painter.restore();
}

void paintPanel(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                const QColor &border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(outline);
    painter.restore();
}
