#pragma once

#include "theme/app_colors.h"
#include "theme/icons.h"
#include "widgets/common/painted_button.h"

// A glyph on a square button: the close and clear crosses, the code panel's copy button and the
// top bar's buttons. How it looks is a style, not a subclass. Focus policy and tooltip are the
// caller's, as for any button.
class IconButton final : public PaintedButton {
public:
    struct Style {
        int side = 0;     // the square
        int iconSize = 0; // the glyph, centred in the square
        QColor AppColors::*color = nullptr;
        // The glyph's colour under the pointer; none keeps `color`.
        QColor AppColors::*hoverColor = nullptr;
        // The rounded backdrop under the pointer and the keyboard's ring; 0 shows neither, and
        // only the glyph's colour answers the pointer.
        qreal backdropRadius = 0;
    };

    IconButton(Icon icon, Style style, const ThemeState &theme, QWidget *parent);

    // Another glyph, or the same in another colour (the favourite star turns amber).
    void setIcon(Icon icon, QColor AppColors::*color);
    // A backdrop that stays, in `fill`, for a button that shows a mode is on; none takes it off.
    void setHighlight(QColor AppColors::*fill);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Icon m_icon;
    Style m_style;
    QColor AppColors::*m_highlight = nullptr;
};

// A canvas toolbar's square tool button (34 wide, a 17 glyph, rounded hover), named and with its
// tooltip, which is also its name for assistive technology.
IconButton *makeToolButton(Icon icon, const QString &objectName, const QString &tip,
                           QWidget *parent, const ThemeState &theme);
