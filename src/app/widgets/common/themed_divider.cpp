/*
 * Fills a one-pixel-high line with a colour looked up in the theme at each paint, so a change of
 * look needs only a repaint.
 */
#include "widgets/common/themed_divider.h"

#include "theme/theme_state.h"

#include <QPainter>

ThemedDivider::ThemedDivider(QColor AppColors::*color, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_color(color), m_theme(theme)
{
    setFixedHeight(1);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void ThemedDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_theme.colors().*m_color);
}
