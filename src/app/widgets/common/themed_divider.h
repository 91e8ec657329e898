#pragma once

#include "theme/app_colors.h"

#include <QWidget>

class ThemeState;

// A line one pixel high across a dialog or panel, in a colour of the look that it follows
// through every step of a change of look.
class ThemedDivider final : public QWidget {
public:
    ThemedDivider(QColor AppColors::*color, const ThemeState &theme, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor AppColors::*m_color;
    const ThemeState &m_theme;
};
