#pragma once

#include "theme/app_colors.h"

class QAbstractScrollArea;
class ThemeState;

// Gives `area` the thin scroll bar of the panels and menus, vertical unless told: a rounded thumb
// in the colour `thumb` on the area's own background, no trough and no arrows, `endMargin`
// pixels clear of the area's ends. The thumb follows every change of look.
void useThinScrollBar(QAbstractScrollArea *area, const ThemeState &theme, QColor AppColors::*thumb,
                      int endMargin, Qt::Orientation orientation = Qt::Vertical);
