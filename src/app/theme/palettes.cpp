/*
 * Overwrites chosen colour roles in a palette passed by value and returns the copy, so the roles
 * not set here keep what the caller's palette had. Each colour is set without a colour group,
 * which in Qt means active, inactive and disabled alike.
 */
#include "theme/palettes.h"

QPalette fieldPalette(QPalette palette, const AppColors &colors, const QColor &text,
                      const QColor &hint)
{
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, hint);
    // Base and Window are both cleared, or Qt could fill the field over the ground its owner
    // painted.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Highlight, colors.accent);
    palette.setColor(QPalette::HighlightedText, colors.onAccent);
    return palette;
}

QPalette themedPalette(QPalette palette, const AppColors &colors, const QColor &background)
{
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, colors.surface);
    palette.setColor(QPalette::WindowText, colors.primaryText);
    palette.setColor(QPalette::Text, colors.primaryText);
    palette.setColor(QPalette::ButtonText, colors.primaryText);
    palette.setColor(QPalette::PlaceholderText, colors.hintText);
    palette.setColor(QPalette::Highlight, colors.accent);
    palette.setColor(QPalette::HighlightedText, colors.onAccent);
    palette.setColor(QPalette::ToolTipBase, colors.dialogBackground);
    palette.setColor(QPalette::ToolTipText, colors.primaryText);
    return palette;
}
