/*
 * Writes a colour of the theme into the label's own palette as its text colour, at construction
 * and again on each theme change; QLabel does the drawing.
 */
#include "widgets/common/themed_label.h"

#include "theme/theme_state.h"

ThemedLabel::ThemedLabel(const QString &text, const QFont &font, QColor AppColors::*color,
                         const ThemeState &theme, QWidget *parent)
    : QLabel(text, parent), m_theme(theme), m_color(color)
{
    setFont(font);
    applyColor();
    connect(&theme, &ThemeState::changed, this, &ThemedLabel::applyColor);
}

void ThemedLabel::applyColor()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, m_theme.colors().*m_color);
    setPalette(palette);
}
