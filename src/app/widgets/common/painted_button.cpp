#include "widgets/common/painted_button.h"

#include "theme/theme_state.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

bool isKeyboardFocus(const QFocusEvent *event)
{
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

PaintedButton::PaintedButton(const ThemeState &theme, QWidget *parent)
    : QAbstractButton(parent), m_theme(theme)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void PaintedButton::enterEvent(QEnterEvent *)
{
    update();
}

void PaintedButton::leaveEvent(QEvent *)
{
    update();
}

void PaintedButton::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = isKeyboardFocus(event);
    QAbstractButton::focusInEvent(event);
}

void PaintedButton::paintBackdrop(QPainter &p, qreal radius, bool lit) const
{
    const AppColors &colors = m_theme.colors();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    if (lit)
        p.fillPath(path, colors.buttonHoverBg);
    if (showsFocusRing())
        p.strokePath(path, QPen(colors.accent, 1.5));
}
