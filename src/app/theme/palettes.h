#pragma once

#include "theme/app_colors.h"

#include <QPalette>

// The palette of a text field whose ground its owner paints (a page's title, a dialog's field, a
// panel's query, a name edited in place): `text` and its `hint` on nothing, selections in the
// accent.
QPalette fieldPalette(QPalette palette, const AppColors &colors, const QColor &text,
                      const QColor &hint);

// The application's palette for standard controls (fields, menus, scroll bars, tooltips) in the
// look `colors`, on the background `background`, starting from `palette`.
QPalette themedPalette(QPalette palette, const AppColors &colors, const QColor &background);
