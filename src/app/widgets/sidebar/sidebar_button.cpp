/*
 * Gives the sidebar's buttons their mouse and key handling and paints their common look.
 * SidebarPressable changes how presses and focus behave on top of PaintedButton, and SidebarButton
 * adds an icon, a label and an active mark. The drawing sits in a free function that takes its
 * state as arguments, so a row that is no widget can use it too.
 */
#include "widgets/sidebar/sidebar_button.h"

#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cornerRadius = 6;
constexpr int iconSize = 15;
constexpr int iconLabelGap = 7;

} // namespace

SidebarPressable::SidebarPressable(const ThemeState &theme, QWidget *parent)
    : PaintedButton(theme, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The rows stretch across the sidebar as plain widgets do, not as Qt's buttons.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SidebarPressable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Done before the base class handles the press, so the highlight left by keyboard focus is
        // already gone when the click is processed.
        forgetKeyboardFocus();
        update();
    }
    PaintedButton::mousePressEvent(event);
}

void SidebarPressable::keyPressEvent(QKeyEvent *event)
{
    // Keys on the number pad carry KeypadModifier, which should not count as a held modifier.
    // Space together with Shift, Ctrl or Alt is not a press and falls through to QWidget.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier) {
        click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return PaintedButton::keyPressEvent(event);
    // Not QAbstractButton's: its arrows would walk the focus through the sidebar's buttons.
    QWidget::keyPressEvent(event);
}

void paintSidebarButton(QPainter &painter, const QRect &box, Icon icon, const QString &label,
                        int horizontalPadding, bool active, bool hovered, const AppColors &colors)
{
    if (active || hovered) {
        QPainterPath path;
        path.addRoundedRect(QRectF(box), cornerRadius, cornerRadius);
        // Active wins over hovered, so the current entry keeps its colour under the pointer.
        painter.fillPath(path, active ? colors.sidebarActiveBg : colors.sidebarHoverBg);
    }
    const QRectF iconBox(box.left() + horizontalPadding, box.top(), iconSize, box.height());
    paintIcon(painter, icon, iconBox, iconSize, colors.sidebarSecondaryText);

    const QFont font = textFont(TextRole::label);
    const int textLeft = int(iconBox.right()) + iconLabelGap;
    // The + 1 makes up for QRect::right() being the last pixel inside. For a box 228 wide at 0
    // with padding 6, the text starts at 28 and gets 227 - 6 - 28 + 1 = 194 pixels, ending at 222,
    // exactly 6 before the edge.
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
    // Callers may set the same value on every sync without causing a repaint.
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
