#pragma once

#include "theme/app_theme.h"

class QAbstractScrollArea;
class ThemeState;

// Gives `area` the thin vertical scroll bar of the panels and menus: a rounded thumb in the
// colour `thumb` on the area's own background, no trough and no arrows, `endMargin` pixels clear
// of the area's top and bottom. The thumb follows every change of look.
void useThinScrollBar(QAbstractScrollArea *area, const ThemeState &theme, QColor AppColors::*thumb,
                      int endMargin);
