/*
 * Paints a square button in layers: a lasting highlight, the backdrop, then the glyph. The setters
 * change what those layers are drawn from and ask for a repaint only when something differs. The
 * side is fixed at construction, so a new glyph or colour does not disturb the layout around the
 * button.
 */
#include "widgets/common/icon_button.h"

#include "theme/theme_state.h"

#include <QPainter>
#include <QPainterPath>

IconButton::IconButton(Icon icon, Style style, const ThemeState &theme, QWidget *parent)
    : PaintedButton(theme, parent), m_icon(icon), m_style(style)
{
    setFixedSize(style.side, style.side);
}

void IconButton::setIcon(Icon icon, QColor AppColors::*color)
{
    if (icon == m_icon && color == m_style.color)
        return;
    m_icon = icon;
    m_style.color = color;
    update();
}

void IconButton::setHighlight(QColor AppColors::*fill)
{
    if (fill == m_highlight)
        return;
    m_highlight = fill;
    update();
}

void IconButton::paintEvent(QPaintEvent *)
{
    const AppColors &colors = theme().colors();
    // isDown() also lights the button while Space holds it pressed with the pointer elsewhere.
    const bool lit = underMouse() || isDown();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_highlight) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_style.backdropRadius, m_style.backdropRadius);
        p.fillPath(path, colors.*m_highlight);
    }
    if (m_style.backdropRadius > 0)
        paintBackdrop(p, m_style.backdropRadius, lit);
    const QColor AppColors::*color = lit && m_style.hoverColor ? m_style.hoverColor : m_style.color;
    paintIcon(p, m_icon, rect(), m_style.iconSize, colors.*color);
}

IconButton *makeToolButton(Icon icon, const QString &objectName, const QString &tip,
                           QWidget *parent, const ThemeState &theme)
{
    constexpr int side = 34;
    constexpr int glyph = 17;
    constexpr qreal radius = 8;
    // The style is filled by position, so these values must stay in the order of Style's fields.
    auto *button = new IconButton(
        icon, {side, glyph, &AppColors::icon, &AppColors::primaryText, radius}, theme, parent);
    button->setObjectName(objectName);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}
