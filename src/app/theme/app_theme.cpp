#include "theme/app_theme.h"

Look lookFor(std::string_view themeSetting, bool desktopIsDark)
{
    if (themeSetting == "dark")
        return Look::dark;
    if (themeSetting == "light")
        return Look::light;
    return desktopIsDark ? Look::dark : Look::light;
}

const AppColors &colorsOf(Look look)
{
    static const AppColors light{
        .accent = QColor(0xFF2F80ED),
        .windowBackground = QColor(0xFFFFFFFF),
        .surface = QColor(0xFFFFFFFF),
        .primaryText = QColor(0xFF1A1A1A),
        .secondaryText = QColor(0xFF6B7280),
        .icon = QColor(0xFF6B7280),
        .divider = QColor(0xFFEEEEEE),
        .hintText = QColor(0xFFBDBDBD),
        .checkboxBorder = QColor(0xFF9CA3AF),
        .sidebarBg = QColor(0xFFF7F7F5),
        .sidebarText = QColor(0xFF37352F),
        .sidebarSecondaryText = QColor(0xFF9B9B97),
        .sidebarHoverBg = QColor(0xFFEBEBE9),
        .sidebarActiveBg = QColor(0xFFE3E3E0),
        .logoGradientStart = QColor(0xFF2F80ED),
        .logoGradientEnd = QColor(0xFF56CCF2),
    };
    static const AppColors dark{
        .accent = QColor(0xFF2F80ED),
        .windowBackground = QColor(0xFF1E1E1E),
        .surface = QColor(0xFF1E1E1E),
        .primaryText = QColor(0xFFE5E7EB),
        .secondaryText = QColor(0xFF9CA3AF),
        .icon = QColor(0xFF9CA3AF),
        .divider = QColor(0xFF2D2D2D),
        .hintText = QColor(0xFF6B7280),
        .checkboxBorder = QColor(0xFF6B7280),
        .sidebarBg = QColor(0xFF191919),
        .sidebarText = QColor(0xFFCECECE),
        .sidebarSecondaryText = QColor(0xFF9CA3AF),
        .sidebarHoverBg = QColor(0xFF252525),
        .sidebarActiveBg = QColor(0xFF2D2D2D),
        .logoGradientStart = QColor(0xFF2F80ED),
        .logoGradientEnd = QColor(0xFF56CCF2),
    };
    return look == Look::dark ? dark : light;
}

QFont appFont(int pixelSize, int weight)
{
    QFont font;
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Sans CJK KR"),
                      QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}
