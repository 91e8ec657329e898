#include "widgets/sidebar/sidebar_button.h"

#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/common/painted_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr int cornerRadius = 6;
constexpr int iconSize = 15;
constexpr int iconLabelGap = 7;

} // namespace

SidebarPressable::SidebarPressable(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void SidebarPressable::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void SidebarPressable::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void SidebarPressable::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = isKeyboardFocus(event) || event->reason() == Qt::ShortcutFocusReason;
    update();
}

void SidebarPressable::focusOutEvent(QFocusEvent *)
{
    m_keyboardFocus = false;
    update();
}

void SidebarPressable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_keyboardFocus = false;
    update();
}

void SidebarPressable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const bool wasPressed = std::exchange(m_pressed, false);
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit activated();
}

void SidebarPressable::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            emit activated();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void paintSidebarButton(QPainter &painter, const QRect &box, Icon icon, const QString &label,
                        int horizontalPadding, bool active, bool hovered, const AppColors &colors)
{
    if (active || hovered) {
        QPainterPath path;
        path.addRoundedRect(QRectF(box), cornerRadius, cornerRadius);
        painter.fillPath(path, active ? colors.sidebarActiveBg : colors.sidebarHoverBg);
    }
    const QRectF iconBox(box.left() + horizontalPadding, box.top(), iconSize, box.height());
    paintIcon(painter, icon, iconBox, iconSize, colors.sidebarSecondaryText);

    const QFont font = textFont(TextRole::label);
    const int textLeft = int(iconBox.right()) + iconLabelGap;
    const QRect textBox(textLeft, box.top(), box.right() - horizontalPadding - textLeft + 1,
                        box.height());
    painter.setFont(font);
    painter.setPen(colors.sidebarText);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(label, Qt::ElideRight, textBox.width()));
}

SidebarButton::SidebarButton(Icon icon, QString label, int horizontalPadding,
                             const ThemeState &theme, QWidget *parent)
    : SidebarPressable(theme, parent), m_icon(icon), m_label(std::move(label)),
      m_horizontalPadding(horizontalPadding)
{
    setFixedHeight(sidebarButtonHeight);
    setAccessibleName(m_label);
}

void SidebarButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void SidebarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintSidebarButton(p, rect(), m_icon, m_label, m_horizontalPadding, m_active, highlighted(),
                       theme().colors());
}
