#include "theme/icons.h"

#include <QGlyphRun>
#include <QImageReader>
#include <QPainter>
#include <QRawFont>
#include <QResource>

#include <map>

namespace {

// The icon font at a pixel size, read from the library's own copy of the TrueType file. The
// font database is never asked: it would pick the package's WOFF2 copy and unpack it.
const QRawFont &iconFont(int pixelSize)
{
    static const QByteArray data =
        QResource(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")).uncompressedData();
    static std::map<int, QRawFont> fonts;
    auto it = fonts.find(pixelSize);
    if (it == fonts.end())
        it = fonts.emplace(pixelSize, QRawFont(data, pixelSize, QFont::PreferNoHinting)).first;
    return it->second;
}

} // namespace

void paintIcon(QPainter &painter, Icon icon, const QRectF &box, int pixelSize, const QColor &color)
{
    const QRawFont &font = iconFont(pixelSize);
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(char16_t(icon))));
    if (glyphs.isEmpty() || glyphs.front() == 0)
        return;
    // Centred as a line of text would be: its advance across, ascent plus descent down.
    const qreal advance = font.advancesForGlyphIndexes(glyphs).value(0).x();
    const QPointF baseline(box.center().x() - advance / 2,
                           box.center().y() - (font.ascent() + font.descent()) / 2 + font.ascent());
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});
    painter.save();
    painter.setPen(color);
    painter.drawGlyphRun(baseline, run);
    painter.restore();
}

const QPixmap &appIconPixmap()
{
    // Named as PNG and never guessed: a guessing reader first loads every image-format plugin
    // (and libjpeg behind one) to ask each whether it reads PNG, which cost a few ms of the start.
    static const QPixmap pixmap = [] {
        QImageReader reader(QStringLiteral(":/assets/icon/app_icon_128.png"), "png");
        reader.setAutoDetectImageFormat(false);
        return QPixmap::fromImage(reader.read());
    }();
    return pixmap;
}
