#pragma once

#include "theme/app_colors.h"

#include <QPalette>

// The palette of a page's big title field (the page header's, the card window's): the primary
// text on nothing, the title's hint, the accent's selection.
QPalette titleFieldPalette(QPalette palette, const AppColors &colors);

// The application's palette for standard controls (fields, menus, scroll bars, tooltips) in the
// look `colors`, on the background `background`, starting from `palette`.
QPalette themedPalette(QPalette palette, const AppColors &colors, const QColor &background);
