/*
 * Paints a rounded box in the theme's current colours and lets QLineEdit draw the text over it, in
 * a palette renewed whenever the theme changes.
 */
#include "widgets/common/filled_line_edit.h"

#include "theme/app_fonts.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"

#include <QPainter>

namespace {

constexpr int textInset = 8;
constexpr qreal cornerRadius = 6;

} // namespace

FilledLineEdit::FilledLineEdit(TextRole font, const ThemeState &theme, QWidget *parent)
    : ComposingLineEdit(parent), m_theme(theme)
{
    setFrame(false);
    setFont(textFont(font));
    setTextMargins(textInset, 0, textInset, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyColors();
    connect(&theme, &ThemeState::changed, this, &FilledLineEdit::applyColors);
}

void FilledLineEdit::paintEvent(QPaintEvent *event)
{
    {
        const AppColors &colors = m_theme.colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal width = hasFocus() ? 1.5 : 1;
        // The pen straddles its path, so the box is inset by half the line's width (0.75 with
        // focus) to keep the whole outline inside the widget.
        const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        p.setBrush(colors.nameFieldFill);
        p.setPen(QPen(hasFocus() ? colors.accent : colors.nameFieldBorder, width));
        p.drawRoundedRect(box, cornerRadius, cornerRadius);
    }
    // The painter above has ended with its block, because QLineEdit opens its own on this widget.
    QLineEdit::paintEvent(event);
}

void FilledLineEdit::applyColors()
{
    const AppColors &colors = m_theme.colors();
    setPalette(fieldPalette(palette(), colors, colors.primaryText, colors.hintText));
    update();
}
