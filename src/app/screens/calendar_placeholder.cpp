/*
 * Paints one centred line of muted text over the theme's window background. Colours are read at
 * each paint, so a repaint is all that a change of theme calls for.
 */
#include "screens/calendar_placeholder.h"

#include "theme/theme_state.h"

#include <QPainter>

CalendarPlaceholder::CalendarPlaceholder(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("calendarScreen"));
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void CalendarPlaceholder::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.fillRect(rect(), colors.windowBackground);
    p.setFont(textFont(TextRole::bodyMedium));
    p.setPen(colors.mutedText);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("캘린더는 아직 준비 중입니다"));
}
