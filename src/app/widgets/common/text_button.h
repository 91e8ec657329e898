#pragma once

#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "widgets/common/painted_button.h"

#include <optional>

// A button that shows its text, after an icon when its style has one: the dialogs' text buttons,
// the filled accent buttons, the board's buttons. Like IconButton, how it looks is a style. It is
// as wide as its content with the padding on both sides; a caller may make it wider.
class TextButton final : public PaintedButton {
public:
    struct Style {
        TextRole font = TextRole::dialogButton;
        // The text's and the icon's colour; on a filled button, the colour on the accent.
        QColor AppColors::*color = &AppColors::secondaryText;
        // Filled with `fill` (the accent unless set), which lightens under the pointer; otherwise
        // the hover backdrop.
        bool filled = false;
        QColor AppColors::*fill = &AppColors::accent;
        // An outline 1 wide in this colour; none without.
        QColor AppColors::*frame = nullptr;
        // On a button not filled, a backdrop that stays, in this colour, under the hover
        // backdrop; none without.
        QColor AppColors::*backdrop = nullptr;
        std::optional<Icon> icon;
        int iconSize = 0;
        int iconGap = 0;
        int paddingX = 16;
        int height = 36;
        qreal radius = 8;
        // Where the icon and text sit across the button.
        Qt::Alignment alignment = Qt::AlignHCenter;
    };

    TextButton(const QString &text, Style style, const ThemeState &theme, QWidget *parent);

    // Another text and icon (a copy button that says it has copied), the width following them.
    void setContent(const QString &text, std::optional<Icon> icon);
    // Another colour for the text and icon (a value shown once set, a hint while unset).
    void setColor(QColor AppColors::*color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int contentWidth() const;

    Style m_style;
};
