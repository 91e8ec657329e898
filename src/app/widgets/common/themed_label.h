#pragma once

#include "theme/app_colors.h"

#include <QLabel>

class ThemeState;

// A label in a font of the theme's text roles and a colour of the look, which it follows through
// every step of a change of look.
class ThemedLabel final : public QLabel {
public:
    ThemedLabel(const QString &text, const QFont &font, QColor AppColors::*color,
                const ThemeState &theme, QWidget *parent);

private:
    void applyColor();

    const ThemeState &m_theme;
    QColor AppColors::*m_color;
};
