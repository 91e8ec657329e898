#include "widgets/common/painted_button.h"

#include "theme/theme_state.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

bool isKeyboardFocus(const QFocusEvent *event)
{
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
           event->reason() == Qt::ShortcutFocusReason;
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

void PaintedButton::keyPressEvent(QKeyEvent *event)
{
    // A focused button is what Enter means, before any default of its dialog: QAbstractButton
    // takes Space alone, and Enter would otherwise go on to whatever is under the button, such
    // as a field that then loses the first letters typed.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        modifiers == Qt::NoModifier) {
        event->accept();
        if (isEnabled())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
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
