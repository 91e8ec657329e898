#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// Colour emoji cost about 0.1 ms per text layout in Qt 6.4, at every paint. The tree, the
// breadcrumb and the pickers show many, so each (emoji, size, pixel ratio) is rendered once to
// a pixmap and drawn from there.
QPixmap emojiPixmap(const QString &emoji, int pixelSize, qreal devicePixelRatio);

// Draws `emoji` at `pixelSize`, centred in `box`.
void paintEmoji(QPainter &painter, const QString &emoji, const QRectF &box, int pixelSize);

// Renders the emoji the first screen shows, opening the colour emoji face on the way; like
// warmUpFonts(), worth calling while the UI thread would wait anyway.
void warmUpEmoji();
