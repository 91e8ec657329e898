#pragma once

#include "theme/app_fonts.h"

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// One line of text, cut with an ellipsis to `size`'s width and centred in its height, drawn once
// into a picture kept in the pixmap cache by text, role, colour, size and pixel ratio. Qt 6.4
// decodes colour emoji from the font's PNG images at every paint and lays text out again for
// every cut, so texts that are painted often (calendar chips, the schedule list) come from here.
QPixmap textPicture(const QString &text, TextRole role, const QColor &color, QSize size,
                    qreal pixelRatio);
