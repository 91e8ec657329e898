#pragma once

#include <QColor>
#include <QFont>

#include <string_view>

// The two looks of the application. Every colour the screens use lives here, once per look,
// under the name of its use.
enum class Look { light, dark };

// "dark" and "light" force that look; anything else follows the desktop.
Look lookFor(std::string_view themeSetting, bool desktopIsDark);

struct AppColors {
    QColor accent;
    QColor windowBackground;
    QColor surface;
    QColor primaryText;
    QColor secondaryText;
    QColor icon;
    QColor divider;
    QColor hintText;
    QColor checkboxBorder;
    // Sidebar and settings rows.
    QColor sidebarBg;
    QColor sidebarText;
    QColor sidebarSecondaryText;
    QColor sidebarHoverBg;
    QColor sidebarActiveBg;
    // The start-up screen's logo square, top left to bottom right.
    QColor logoGradientStart;
    QColor logoGradientEnd;
};

const AppColors &colorsOf(Look look);

// "Inter" in the given pixel size and weight, falling back to the Hangul and emoji faces.
QFont appFont(int pixelSize, int weight = 400);
