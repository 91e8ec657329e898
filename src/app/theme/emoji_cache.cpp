#include "theme/emoji_cache.h"

#include "theme/app_fonts.h"

#include <QHash>
#include <QPainter>

namespace {

struct Key {
    QString emoji;
    int pixelSize;
    qreal ratio;
    friend bool operator==(const Key &, const Key &) = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.emoji, key.pixelSize, key.ratio);
}

} // namespace

QPixmap emojiPixmap(const QString &emoji, int pixelSize, qreal devicePixelRatio)
{
    // The UI thread is the only painter; a few hundred distinct entries at most.
    static QHash<Key, QPixmap> cache;
    const Key key{emoji, pixelSize, devicePixelRatio};
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;

    // The emoji face first: Inter has plain glyphs for a few emoji (the heart), and Qt 6.4 does
    // not let the variation selector U+FE0F pick the colour face.
    QFont font = emojiFont(pixelSize);
    font.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("Inter"),
                      QStringLiteral("Noto Sans CJK KR")});
    const QFontMetricsF metrics(font);
    // A glyph may reach past its advance; give it room all round.
    const QSizeF logical(std::max(metrics.horizontalAdvance(emoji), qreal(pixelSize)) * 1.25,
                         metrics.height() * 1.1);
    QPixmap pixmap((logical * devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(Qt::black); // monochrome fallbacks need a colour
    p.drawText(QRectF(QPointF(0, 0), logical), Qt::AlignCenter, emoji);
    p.end();
    cache.insert(key, pixmap);
    return pixmap;
}

void paintEmoji(QPainter &painter, const QString &emoji, const QRectF &box, int pixelSize)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = emojiPixmap(emoji, pixelSize, ratio);
    const QSizeF size = pixmap.deviceIndependentSize();
    painter.drawPixmap(
        QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), pixmap);
}

void warmUpEmoji()
{
    emojiPixmap(QStringLiteral("📄"), 13, 1.0);
}
