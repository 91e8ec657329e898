#pragma once

#include "theme/app_colors.h"

#include <QColor>
#include <QFont>

// A text's font, colour and line height (a multiple of the pixel size).
struct TextStyle {
    QFont font;
    QColor color;
    qreal lineHeight = 0;
};

// The texts of note blocks, in the colour scheme's on-surface colour.
TextStyle blockHeading1(const AppColors &colors);
TextStyle blockHeading2(const AppColors &colors);
TextStyle blockHeading3(const AppColors &colors);
TextStyle blockBody(const AppColors &colors);
TextStyle blockQuote(const AppColors &colors);
