/*
 * Draws a line of text into a pixmap once and hands out the cached copy for as long as the pixmap
 * cache holds it; an entry the cache has dropped is drawn again.
 */
#include "utils/text_picture.h"

#include "theme/app_fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>

QPixmap textPicture(const QString &text, TextRole role, const QColor &color, QSize size,
                    qreal pixelRatio)
{
    // The text is appended after the arg calls, so a "%1" inside it is not taken for a
    // placeholder.
    const QString key = QStringLiteral("textPicture/%1/%2/%3x%4@%5/")
                            .arg(int(role))
                            .arg(color.rgba(), 8, 16)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(pixelRatio) +
                        text;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    // Sized in device pixels: 100x20 at ratio 2 is 200x40, while the painter still works in
    // 100x20.
    picture = QPixmap(size * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    const QFont font = textFont(role);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(text, Qt::ElideRight, size.width()));
    p.end();
    QPixmapCache::insert(key, picture);
    return picture;
}
