#include "theme/app_theme.h"

#include "utils/emoji_cache.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <array>

Look lookFor(std::string_view themeSetting, bool desktopIsDark)
{
    if (themeSetting == "dark")
        return Look::dark;
    if (themeSetting == "light")
        return Look::light;
    return desktopIsDark ? Look::dark : Look::light;
}

namespace {

// Every colour member, so blending and tests can walk them all.
constexpr std::array colorMembers{
    &AppColors::accent,           &AppColors::onAccent,
    &AppColors::windowBackground, &AppColors::surface,
    &AppColors::primaryText,      &AppColors::secondaryText,
    &AppColors::icon,             &AppColors::divider,
    &AppColors::hintText,         &AppColors::checkboxBorder,
    &AppColors::onSurface,        &AppColors::sidebarBg,
    &AppColors::sidebarText,      &AppColors::sidebarSecondaryText,
    &AppColors::sidebarHoverBg,   &AppColors::sidebarActiveBg,
    &AppColors::panelDivider,     &AppColors::nameFieldFill,
    &AppColors::nameFieldBorder,  &AppColors::destructive,
    &AppColors::favoriteStar,     &AppColors::menuBackground,
    &AppColors::menuBorder,       &AppColors::menuHighlight,
    &AppColors::mutedText,
    &AppColors::breadcrumbChevron, &AppColors::titleHint,
    &AppColors::continueWritingText, &AppColors::sidebarToggleBg,
    &AppColors::sidebarToggleBorder, &AppColors::buttonHoverBg,
    &AppColors::dialogBackground, &AppColors::optionBorder,
    &AppColors::optionHoverBg,    &AppColors::optionChevron,
    &AppColors::emojiTileBg,      &AppColors::logoGradientStart,
    &AppColors::logoGradientEnd,
    &AppColors::toastSuccessBg,   &AppColors::toastSuccessAccent,
    &AppColors::toastErrorBg,     &AppColors::toastErrorAccent,
    &AppColors::toastMessage,     &AppColors::toastClose,
    &AppColors::toastShadow,
    &AppColors::segmentBorder,    &AppColors::segmentSelectedBg,
    &AppColors::searchBorder,     &AppColors::searchShadow,
    &AppColors::searchText,       &AppColors::searchMutedText,
    &AppColors::searchSecondaryText, &AppColors::searchChevron,
    &AppColors::searchHighlight,  &AppColors::searchEmptyIcon,
    &AppColors::keyCapBg,         &AppColors::keyCapBorder,
    &AppColors::keyCapText,       &AppColors::modalBarrier,
    &AppColors::blockHandleIcon,  &AppColors::blockHandleHoverBg,
    &AppColors::checkedTodoText,  &AppColors::quoteBar,
    &AppColors::calloutBg,        &AppColors::calloutBorder,
    &AppColors::codeBg,           &AppColors::codeBorder,
    &AppColors::codeHeaderText,   &AppColors::codePlaceholder,
    &AppColors::dropIndicator,    &AppColors::snackbarBg,
    &AppColors::snackbarText,     &AppColors::slashTileBg,
    &AppColors::slashTileIcon,
};
static_assert(colorMembers.size() * sizeof(QColor) == sizeof(AppColors),
              "a colour of AppColors is missing from colorMembers");

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QColor mixColor(const QColor &a, const QColor &b, qreal t)
{
    const auto channel = [t](float x, float y) { return x + float(t) * (y - x); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
}

const AppColors &colorsOf(Look look)
{
    static const AppColors light{
        .accent = QColor(0xFF2F80ED),
        .onAccent = QColor(0xFFFFFFFF),
        .windowBackground = QColor(0xFFFFFFFF),
        .surface = QColor(0xFFFFFFFF),
        .primaryText = QColor(0xFF1A1A1A),
        .secondaryText = QColor(0xFF6B7280),
        .icon = QColor(0xFF6B7280),
        .divider = QColor(0xFFEEEEEE),
        .hintText = QColor(0xFFBDBDBD),
        .checkboxBorder = QColor(0xFF9CA3AF),
        .onSurface = QColor(0xFF1A1C20),
        .sidebarBg = QColor(0xFFF7F7F5),
        .sidebarText = QColor(0xFF37352F),
        .sidebarSecondaryText = QColor(0xFF9B9B97),
        .sidebarHoverBg = QColor(0xFFEBEBE9),
        .sidebarActiveBg = QColor(0xFFE3E3E0),
        .panelDivider = QColor(0xFFEEEEEA),
        .nameFieldFill = QColor(0xFFF7F7F5),
        .nameFieldBorder = withAlpha(QColor(0xFF2F80ED), 0.6),
        .destructive = QColor(0xFFE5484D),
        .favoriteStar = QColor(0xFFF59E0B),
        .menuBackground = QColor(0xFFFFFFFF),
        .menuBorder = QColor(0xFFE5E5E2),
        .menuHighlight = QColor(0xFFF1F1EF),
        .mutedText = QColor(0xFF9B9B97),
        .breadcrumbChevron = QColor(0xFF9CA3AF),
        .titleHint = QColor(0xFFD1D5DB),
        .continueWritingText = QColor(0xFFDDDDD9),
        .sidebarToggleBg = QColor(0xFFF1F1EF),
        .sidebarToggleBorder = QColor(0xFFE5E5E2),
        .buttonHoverBg = QColor(0xFFF1F1EF),
        .dialogBackground = QColor(0xFFFFFFFF),
        .optionBorder = QColor(0xFFEEEEEA),
        .optionHoverBg = QColor(0xFFF7F7F5),
        .optionChevron = QColor(0xFF9CA3AF),
        .emojiTileBg = QColor(0xFFF1F1EF),
        .logoGradientStart = QColor(0xFF2F80ED),
        .logoGradientEnd = QColor(0xFF56CCF2),
        .toastSuccessBg = QColor(0xFFDFF2E1),
        .toastSuccessAccent = QColor(0xFF27AE60),
        .toastErrorBg = QColor(0xFFFBE3E2),
        .toastErrorAccent = QColor(0xFFD93F3F),
        .toastMessage = QColor(0xFF444444),
        .toastClose = withAlpha(QColor(0xFF000000), 0.35),
        .toastShadow = withAlpha(QColor(0xFF000000), 0.10),
        .segmentBorder = QColor(0xFFDDDDDD),
        .segmentSelectedBg = QColor(0xFFE8F1FD),
        .searchBorder = QColor(0xFFE5E5E2),
        .searchShadow = withAlpha(QColor(0xFF000000), 0.15),
        .searchText = QColor(0xFF1A1A1A),
        .searchMutedText = QColor(0xFF9CA3AF),
        .searchSecondaryText = QColor(0xFF9B9B97),
        .searchChevron = QColor(0xFFD1D5DB),
        .searchHighlight = QColor(0xFFF5F5F3),
        .searchEmptyIcon = QColor(0xFFD1D5DB),
        .keyCapBg = QColor(0xFFF1F1EF),
        .keyCapBorder = QColor(0xFFE5E5E2),
        .keyCapText = QColor(0xFF37352F),
        .modalBarrier = withAlpha(QColor(0xFF000000), 0.30),
        .blockHandleIcon = QColor(0xFFB4B4B0),
        .blockHandleHoverBg = QColor(0xFFEBEBE9),
        .checkedTodoText = QColor(0xFF9B9B97),
        .quoteBar = QColor(0xFF37352F),
        .calloutBg = QColor(0xFFF1F6FE),
        .calloutBorder = QColor(0xFFD5E4FB),
        .codeBg = QColor(0xFFF7F7F5),
        .codeBorder = QColor(0xFFE9E9E7),
        .codeHeaderText = QColor(0xFF9B9B97),
        .codePlaceholder = QColor(0xFF9E9E9E),
        .dropIndicator = QColor(0xFF2F80ED),
        .snackbarBg = QColor(0xFF323232),
        .snackbarText = QColor(0xFFFFFFFF),
        .slashTileBg = QColor(0xFFF1F1EF),
        .slashTileIcon = QColor(0xFF37352F),
    };
    static const AppColors dark{
        .accent = QColor(0xFF2F80ED),
        .onAccent = QColor(0xFFFFFFFF),
        .windowBackground = QColor(0xFF1E1E1E),
        .surface = QColor(0xFF1E1E1E),
        .primaryText = QColor(0xFFE5E7EB),
        .secondaryText = QColor(0xFF9CA3AF),
        .icon = QColor(0xFF9CA3AF),
        .divider = QColor(0xFF2D2D2D),
        .hintText = QColor(0xFF6B7280),
        .checkboxBorder = QColor(0xFF6B7280),
        .onSurface = QColor(0xFFE2E4EA),
        .sidebarBg = QColor(0xFF191919),
        .sidebarText = QColor(0xFFCECECE),
        .sidebarSecondaryText = QColor(0xFF9CA3AF),
        .sidebarHoverBg = QColor(0xFF252525),
        .sidebarActiveBg = QColor(0xFF2D2D2D),
        .panelDivider = QColor(0xFF2D2D2D),
        .nameFieldFill = QColor(0xFF2D2D2D),
        .nameFieldBorder = withAlpha(QColor(0xFF2F80ED), 0.6),
        .destructive = QColor(0xFFF26D6D),
        .favoriteStar = QColor(0xFFF59E0B),
        .menuBackground = QColor(0xFF252525),
        .menuBorder = QColor(0xFF3A3A3A),
        .menuHighlight = QColor(0xFF333333),
        .mutedText = QColor(0xFF9CA3AF),
        .breadcrumbChevron = QColor(0xFF6B7280),
        .titleHint = QColor(0xFF3A3A3A),
        .continueWritingText = QColor(0xFF2D2D2D),
        .sidebarToggleBg = QColor(0xFF2D2D2D),
        .sidebarToggleBorder = QColor(0xFF3A3A3A),
        .buttonHoverBg = QColor(0xFF2D2D2D),
        .dialogBackground = QColor(0xFF252525),
        .optionBorder = QColor(0xFF3A3A3A),
        .optionHoverBg = QColor(0xFF2D2D2D),
        .optionChevron = QColor(0xFF6B7280),
        .emojiTileBg = QColor(0xFF2D2D2D),
        .logoGradientStart = QColor(0xFF2F80ED),
        .logoGradientEnd = QColor(0xFF56CCF2),
        .toastSuccessBg = QColor(0xFFDFF2E1),
        .toastSuccessAccent = QColor(0xFF27AE60),
        .toastErrorBg = QColor(0xFFFBE3E2),
        .toastErrorAccent = QColor(0xFFD93F3F),
        .toastMessage = QColor(0xFF444444),
        .toastClose = withAlpha(QColor(0xFF000000), 0.35),
        .toastShadow = withAlpha(QColor(0xFF000000), 0.10),
        .segmentBorder = QColor(0xFF3D3D3D),
        .segmentSelectedBg = QColor(0xFF1E3A5F),
        .searchBorder = QColor(0xFF3A3A3A),
        .searchShadow = withAlpha(QColor(0xFF000000), 0.50),
        .searchText = QColor(0xFFFFFFFF),
        .searchMutedText = QColor(0xFF6B7280),
        .searchSecondaryText = QColor(0xFF9CA3AF),
        .searchChevron = QColor(0xFF6B7280),
        .searchHighlight = QColor(0xFF2D2D2D),
        .searchEmptyIcon = QColor(0xFF4B5563),
        .keyCapBg = QColor(0xFF3A3A3A),
        .keyCapBorder = QColor(0xFF4A4A4A),
        .keyCapText = QColor(0xFFCECECE),
        .modalBarrier = withAlpha(QColor(0xFF000000), 0.30),
        .blockHandleIcon = QColor(0xFF5A5A5A),
        .blockHandleHoverBg = QColor(0xFF2D2D2D),
        .checkedTodoText = QColor(0xFF6B7280),
        .quoteBar = QColor(0xFFCECECE),
        .calloutBg = QColor(0xFF1F2937),
        .calloutBorder = QColor(0xFF2B3A52),
        .codeBg = QColor(0xFF252525),
        .codeBorder = QColor(0xFF333333),
        .codeHeaderText = QColor(0xFF9CA3AF),
        .codePlaceholder = QColor(0xFF9E9E9E),
        .dropIndicator = QColor(0xFF2F80ED),
        .snackbarBg = QColor(0xFF3A3A3A),
        .snackbarText = QColor(0xFFFFFFFF),
        .slashTileBg = QColor(0xFF2D2D2D),
        .slashTileIcon = QColor(0xFFCECECE),
    };
    return look == Look::dark ? dark : light;
}

AppColors blend(const AppColors &from, const AppColors &to, qreal t)
{
    AppColors result = from;
    for (QColor AppColors::*member : colorMembers)
        result.*member = mixColor(from.*member, to.*member, t);
    return result;
}

namespace {

// Inter has no Hangul and no colour emoji; the fallbacks are named rather than left to
// fontconfig, which may pick a Chinese or Japanese face for Korean text.
void setAppFamilies(QFont &font)
{
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Sans CJK KR"),
                      QStringLiteral("Noto Color Emoji")});
}

} // namespace

QFont appFont(int pixelSize, int weight)
{
    QFont font;
    setAppFamilies(font);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

void warmUpFonts()
{
    for (int weight : {400, 500, 600, 700})
        QFontMetrics(appFont(14, weight)).horizontalAdvance(QStringLiteral("Kivora 작업 공간"));
    emojiPixmap(QStringLiteral("📄"), 13, 1.0);
}

void useAppFont()
{
    QFont font = QGuiApplication::font();
    setAppFamilies(font);
    QGuiApplication::setFont(font);
}

namespace {

struct RoleSpec {
    int size;
    int weight;
    qreal lineHeight;
    bool secondary;
};

RoleSpec specOf(TextRole role)
{
    switch (role) {
    case TextRole::displayLarge: return {32, 700, 0, false};
    case TextRole::headlineLarge: return {26, 700, 0, false};
    case TextRole::headlineMedium: return {22, 700, 0, false};
    case TextRole::headlineSmall: return {18, 600, 0, false};
    case TextRole::titleLarge: return {16, 600, 0, false};
    case TextRole::titleMedium: return {14, 500, 0, false};
    case TextRole::titleSmall: return {13, 500, 0, false};
    case TextRole::bodyLarge: return {16, 400, 1.6, false};
    case TextRole::bodyMedium: return {14, 400, 1.5, false};
    case TextRole::bodySmall: return {12, 400, 1.4, true};
    case TextRole::labelLarge: return {14, 500, 0, false};
    case TextRole::labelSmall: return {11, 500, 0, true};
    }
    return {14, 400, 1.5, false};
}

TextStyle blockStyle(const AppColors &colors, int size, int weight, qreal lineHeight)
{
    return {appFont(size, weight), colors.onSurface, lineHeight};
}

} // namespace

TextStyle textStyle(TextRole role, const AppColors &colors)
{
    const RoleSpec spec = specOf(role);
    // A role without a line height of its own takes body medium's.
    return {appFont(spec.size, spec.weight), spec.secondary ? colors.secondaryText : colors.primaryText,
            spec.lineHeight > 0 ? spec.lineHeight : 1.5};
}

TextStyle blockHeading1(const AppColors &colors) { return blockStyle(colors, 28, 700, 1.3); }
TextStyle blockHeading2(const AppColors &colors) { return blockStyle(colors, 22, 700, 1.3); }
TextStyle blockHeading3(const AppColors &colors) { return blockStyle(colors, 18, 600, 1.3); }
TextStyle blockBody(const AppColors &colors) { return blockStyle(colors, 15, 400, 1.65); }

TextStyle blockQuote(const AppColors &colors)
{
    TextStyle style = blockStyle(colors, 15, 400, 1.65);
    style.font.setItalic(true);
    style.color.setAlphaF(0.7f);
    return style;
}
