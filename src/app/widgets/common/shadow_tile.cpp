/*
 * Draws box shadows by copying pictures instead of painting the blur each time. shadowTile()
 * renders a picture on a cache miss, paintShadowTile() places it so that its inner box lands on
 * the wanted one, and StretchedShadow keeps one small tile and stretches its middle strips to fit.
 * All of them rely on shadowTileMargin() for where the box sits in the picture, so drawing and
 * placing must agree on it.
 */
#include "widgets/common/shadow_tile.h"

#include <QLocale>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>

namespace {

QString number(qreal value)
{
    // The shortest text that still reads back as the same number, so two different values cannot
    // end up under one key.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

int shadowTileMargin(SoftShadow shadow)
{
    // The drop counts on all four sides, which keeps the box centred, and its absolute value
    // covers a shadow that rises. A blur of 10 and an offset of 4 give 14.
    return int(std::ceil(shadow.blur + std::abs(shadow.offset)));
}

QPixmap shadowTile(QSize size, const ShadowTileLook &look, qreal pixelRatio)
{
    // Whatever changes the picture has to be in the key; a look field left out would bring back
    // another look's tile.
    const QString key =
        QStringLiteral("shadowTile/%1x%2/%3/%4/%5/%6/%7/%8@%9")
            .arg(size.width())
            .arg(size.height())
            .arg(number(look.radius), number(look.shadow.offset), number(look.shadow.blur))
            .arg(look.shadowColor.rgba(), 8, 16)
            .arg(look.fill.rgba(), 8, 16)
            .arg(look.border.rgba(), 8, 16)
            .arg(number(pixelRatio));
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const int margin = shadowTileMargin(look.shadow);
    // The pixmap is sized in device pixels, while the drawing below is in logical ones: a 20 by 10
    // box with margin 14 at ratio 2 takes 96 by 76.
    picture = QPixmap((size + QSize(2 * margin, 2 * margin)) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QRectF box(QPointF(margin, margin), size);
    paintSoftShadow(p, box, look.radius, look.shadowColor, look.shadow);
    if (look.fill.alpha() > 0 || look.border.alpha() > 0)
        paintPanel(p, box, look.radius, look.fill, look.border);
    p.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

void paintShadowTile(QPainter &painter, const QRectF &box, const ShadowTileLook &look)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int margin = shadowTileMargin(look.shadow);
    painter.drawPixmap(box.topLeft() - QPointF(margin, margin),
                       shadowTile(box.size().toSize(), look, ratio));
}

StretchedShadow::StretchedShadow(qreal radius, const QColor &color, SoftShadow shadow,
                                 qreal pixelRatio)
    : m_margin(shadowTileMargin(shadow))
{
    const int corner = int(std::ceil(radius));
    // Two corners and one pixel between them to stretch: radius 8 gives 17.
    const int side = 2 * corner + 1;
    m_tile = shadowTile(QSize(side, side), {radius, shadow, color}, pixelRatio);
}

void StretchedShadow::paint(QPainter &painter, const QRectF &box) const
{
    const qreal ratio = m_tile.devicePixelRatio();
    const double side = m_tile.width() / ratio;
    // With margin 14 and corner 8 the side is 45 and the edge 22, so the strip that stretches runs
    // from 22 to 23.
    const double edge = (side - 1) / 2; // the margin and the corner
    const double margin = m_margin;
    const QRectF outer = box.adjusted(-margin, -margin, margin, margin);
    // Eight pieces around the box; the middle lies under it.
    const double xs[] = {outer.left(), outer.left() + edge, outer.right() - edge, outer.right()};
    const double ys[] = {outer.top(), outer.top() + edge, outer.bottom() - edge, outer.bottom()};
    const double sx[] = {0, edge, edge + 1, side};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1)
                continue;
            const QRectF target(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            // Source rectangles are in the pixmap's own pixels, hence the ratio; targets stay
            // logical.
            const QRectF source(QPointF(sx[col], sx[row]) * ratio,
                                QPointF(sx[col + 1], sx[row + 1]) * ratio);
            // A box narrower than its two corners has no middle: width 10 with corner 8 gives 10 -
            // 16 = -6, and that piece is skipped.
            if (target.width() > 0 && target.height() > 0)
                painter.drawPixmap(target, m_tile, source);
        }
    }
}
