/*
 * Resolves the light or dark look and supplies what the interface draws with: colour tables, Qt
 * palettes, fonts by text role and the styles of text blocks. A caller turns the theme setting
 * into a Look with lookFor, takes the matching table from colorsOf, and hands that table, or a
 * blend of two, to the palette and block style functions. Colours travel as arguments, so nothing
 * here remembers which look is current. The colour tables and role fonts are function-local
 * statics, built on first use and kept until exit. The fonts need the Qt application object to
 * exist before they are first asked for.
 */
#include "theme/app_theme.h"

#include "calendar/calendar_dates.h"
#include "theme/emoji_cache.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <array>

// The two names are matched exactly, case included. An empty or unknown setting is not an error:
// it means following the desktop, so "Dark" with a light desktop gives Look::light.
Look lookFor(std::string_view themeSetting, bool desktopIsDark)
{
    if (themeSetting == "dark")
        return Look::dark;
    if (themeSetting == "light")
        return Look::light;
    // Reached by every setting other than the two explicit ones; this is the single place where
    // the desktop's preference counts.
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
    &AppColors::dialogBackground, &AppColors::dialogBorder,
    &AppColors::dialogShadow,     &AppColors::optionBorder,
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
    &AppColors::snackbarText,     &AppColors::slashMenuShadow,
    &AppColors::slashMenuText,    &AppColors::slashMenuMutedText,
    &AppColors::slashTileBg,      &AppColors::slashTileIcon,
    &AppColors::boardColumnBg,    &AppColors::boardColumnBorder,
    &AppColors::boardDropFrame,   &AppColors::boardCardBg,
    &AppColors::boardCardBorder,  &AppColors::boardCardShadow,
    &AppColors::boardPlaceholderBg, &AppColors::boardPlaceholderBorder,
    &AppColors::boardInputBorder,
    &AppColors::erdCanvasBg,      &AppColors::erdOutsideBg,
    &AppColors::erdGridDot,       &AppColors::erdRelationLine,
    &AppColors::erdRelationTarget, &AppColors::erdBadgeBg,
    &AppColors::erdBadgeBorder,   &AppColors::erdBadgeText,
    &AppColors::erdShadow,        &AppColors::erdCardBg,
    &AppColors::erdCardBorder,    &AppColors::erdCardDivider,
    &AppColors::erdHeaderText,    &AppColors::erdFieldText,
    &AppColors::erdMutedText,     &AppColors::erdNotNull,
    &AppColors::erdRowHoverBg,    &AppColors::erdToolbarBg,
    &AppColors::erdToolbarBorder,
    &AppColors::erdBannerBg,      &AppColors::erdBannerText,
    &AppColors::erdSwatchRing,    &AppColors::sqlCodeText,
    &AppColors::sqlCodeBg,        &AppColors::toolActiveTint,
    &AppColors::designCanvasBg,
    &AppColors::designGridDot,
    &AppColors::designSelection,
    &AppColors::designHandleFill,
    &AppColors::designBarBg,
    &AppColors::designPanelBg,
    &AppColors::designPanelBorder,
    &AppColors::designLayerSelectedBg,
    &AppColors::designFieldBorder,
    &AppColors::designFieldBg,
    &AppColors::designSwatchBorder,
    &AppColors::designSwatchNoneBg,
    &AppColors::designSwatchNoneCross,
    &AppColors::designDeleteText,
    &AppColors::designDeleteBg,
    &AppColors::calendarText,     &AppColors::calendarMutedText,
    &AppColors::calendarGridLine, &AppColors::calendarSelectedDayBg,
    &AppColors::calendarHoverTint, &AppColors::reminderChipBorder,
    &AppColors::scheduleDeleteFill,
};
// Compares sizes because C++ cannot list a struct's members. A QColor added to AppColors makes the
// struct larger by sizeof(QColor), and the build stops until the list grows too. It is a count, so
// list each member once: a repeated entry would hide an absent one. It also requires AppColors to
// hold nothing but QColor members.
static_assert(colorMembers.size() * sizeof(QColor) == sizeof(AppColors),
              "a colour of AppColors is missing from colorMembers");

// Needed because QColor's constructor from a 0xAARRGGBB number ignores the top byte and yields an
// opaque colour, so translucency cannot be written into the literal. The alpha is replaced, not
// multiplied: 0.6 gives 153 of 255 whatever the colour had before.
QColor withAlpha(QColor color, qreal alpha)
{
    // Works on the by-value parameter, so the caller's colour stays as it was. The cast matches
    // setAlphaF's float parameter in Qt 6.
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// Linear mix of two colours, with t = 0 giving a and t = 1 giving b. Halfway between the two
// window backgrounds, 0xFF and 0x1E, each channel lands near 142. Nothing clamps t, so callers
// keep it within 0 to 1; beyond that the channels are extrapolated past the end colours.
QColor mixColor(const QColor &a, const QColor &b, qreal t)
{
    // Computes the step from x towards y, so equal channels stay equal for any finite t. That
    // keeps a colour shared by both looks, such as the accent, steady throughout a blend.
    const auto channel = [t](float x, float y) { return x + float(t) * (y - x); };
    // Alpha is mixed like the other channels, because shadows and tints differ in it between
    // looks: dialogShadow goes from 0.15 to 0.50 and passes 0.325 at the midpoint.
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
}

// Returns a reference to a table that lives until the program ends, so callers may keep it. The
// first call builds both tables, whichever look is asked for, and C++ makes that initialisation
// thread-safe.
const AppColors &colorsOf(Look look)
{
    // Designated initialisers must follow the order in which AppColors declares its members. A
    // member left out here still compiles and keeps its default value; the static_assert above
    // checks colorMembers, not these two tables, so a new colour has to be added to both by hand.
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
        .dialogBorder = QColor(0xFFE5E5E2),
        .dialogShadow = withAlpha(QColor(0xFF000000), 0.15),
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
        .slashMenuShadow = withAlpha(QColor(0xFF000000), 0.15),
        .slashMenuText = QColor(0xFF37352F),
        .slashMenuMutedText = QColor(0xFF9B9B97),
        .slashTileBg = QColor(0xFFF1F1EF),
        .slashTileIcon = QColor(0xFF37352F),
        .boardColumnBg = QColor(0xFFF7F7F5),
        .boardColumnBorder = QColor(0xFFE5E5E2),
        .boardDropFrame = withAlpha(QColor(0xFF2F80ED), 0.5),
        .boardCardBg = QColor(0xFFFFFFFF),
        .boardCardBorder = QColor(0xFFEBEBE8),
        .boardCardShadow = withAlpha(QColor(0xFF000000), 0.08),
        .boardPlaceholderBg = QColor(0xFFEDEDEB),
        .boardPlaceholderBorder = QColor(0xFFDDDDD9),
        .boardInputBorder = QColor(0xFFE5E5E2),
        .erdCanvasBg = QColor(0xFFFFFFFF),
        .erdOutsideBg = QColor(0xFFF4F4F2),
        .erdGridDot = QColor(0xFFE8E8E6),
        .erdRelationLine = withAlpha(QColor(0xFF7C60A8), 0.85),
        .erdRelationTarget = withAlpha(QColor(0xFF2F80ED), 0.40),
        .erdBadgeBg = QColor(0xFFFFFFFF),
        .erdBadgeBorder = QColor(0xFFD6CCE6),
        .erdBadgeText = QColor(0xFF5B3F8C),
        .erdShadow = withAlpha(QColor(0xFF000000), 0.10),
        .erdCardBg = QColor(0xFFFFFFFF),
        .erdCardBorder = QColor(0xFFDDDDDA),
        .erdCardDivider = QColor(0xFFEEEEEA),
        .erdHeaderText = QColor(0xFFFFFFFF),
        .erdFieldText = QColor(0xFF1A1A1A),
        .erdMutedText = QColor(0xFF9B9B97),
        .erdNotNull = QColor(0xFFDC2626),
        .erdRowHoverBg = QColor(0xFFF7F7F5),
        .erdToolbarBg = QColor(0xFFFFFFFF),
        .erdToolbarBorder = QColor(0xFFE5E5E2),
        .erdBannerBg = QColor(0xFF2F80ED),
        .erdBannerText = QColor(0xFFFFFFFF),
        .erdSwatchRing = QColor(0xFFFFFFFF),
        .sqlCodeText = QColor(0xFF37352F),
        .sqlCodeBg = QColor(0xFFF7F7F5),
        .toolActiveTint = withAlpha(QColor(0xFF2F80ED), 0.15),
        .designCanvasBg = QColor(0xFFF0F0F0),
        .designGridDot = withAlpha(QColor(0xFF000000), 0.07),
        .designSelection = QColor(0xFF2F80ED),
        .designHandleFill = QColor(0xFFFFFFFF),
        .designBarBg = QColor(0xFFFFFFFF),
        .designPanelBg = QColor(0xFFFBFBFA),
        .designPanelBorder = QColor(0xFFE5E5E2),
        .designLayerSelectedBg = withAlpha(QColor(0xFF2F80ED), 0.12),
        .designFieldBorder = QColor(0xFFE0E0DC),
        .designFieldBg = QColor(0xFFFFFFFF),
        .designSwatchBorder = QColor(0xFFD1D5DB),
        .designSwatchNoneBg = QColor(0xFFFFFFFF),
        .designSwatchNoneCross = QColor(0xFFEB5757),
        .designDeleteText = QColor(0xFFEF4444),
        .designDeleteBg = withAlpha(QColor(0xFFEF4444), 0.08),
        .calendarText = QColor(0xFF1A1A1A),
        .calendarMutedText = QColor(0xFF9B9B9B),
        .calendarGridLine = QColor(0xFFDDDDDD),
        .calendarSelectedDayBg = withAlpha(QColor(0xFF2F80ED), 0.08),
        .calendarHoverTint = withAlpha(QColor(0xFF000000), 0.05),
        .reminderChipBorder = QColor(0xFFE0E0E0),
        .scheduleDeleteFill = QColor(0xFFEB5757),
    };
    // Not a plain inversion of the light table. Toast colours are the same in both looks, pale
    // backgrounds included, so toastMessage has to stay dark here as well. Dialog, search, menu,
    // card and diagram shadows are stronger than in the light table, as a faint black hardly shows
    // on dark grey. For the same reason designGridDot and calendarHoverTint switch from
    // translucent black to translucent white.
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
        .dialogBorder = QColor(0xFF3A3A3A),
        .dialogShadow = withAlpha(QColor(0xFF000000), 0.50),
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
        .slashMenuShadow = withAlpha(QColor(0xFF000000), 0.50),
        .slashMenuText = QColor(0xFFCECECE),
        .slashMenuMutedText = QColor(0xFF9CA3AF),
        .slashTileBg = QColor(0xFF2D2D2D),
        .slashTileIcon = QColor(0xFFCECECE),
        .boardColumnBg = QColor(0xFF232323),
        .boardColumnBorder = QColor(0xFF333333),
        .boardDropFrame = withAlpha(QColor(0xFF2F80ED), 0.5),
        .boardCardBg = QColor(0xFF2D2D2D),
        .boardCardBorder = QColor(0xFF383838),
        .boardCardShadow = withAlpha(QColor(0xFF000000), 0.30),
        .boardPlaceholderBg = QColor(0xFF2A2A2A),
        .boardPlaceholderBorder = QColor(0xFF3A3A3A),
        .boardInputBorder = QColor(0xFF3A3A3A),
        .erdCanvasBg = QColor(0xFF1E1E1E),
        .erdOutsideBg = QColor(0xFF181818),
        .erdGridDot = QColor(0xFF333333),
        .erdRelationLine = withAlpha(QColor(0xFF9664B8), 0.85),
        .erdRelationTarget = withAlpha(QColor(0xFF2F80ED), 0.40),
        .erdBadgeBg = QColor(0xFF2A2A2A),
        .erdBadgeBorder = QColor(0xFF4A3A5C),
        .erdBadgeText = QColor(0xFFC7A8E0),
        .erdShadow = withAlpha(QColor(0xFF000000), 0.40),
        .erdCardBg = QColor(0xFF262626),
        .erdCardBorder = QColor(0xFF3A3A3A),
        .erdCardDivider = QColor(0xFF333333),
        .erdHeaderText = QColor(0xFFFFFFFF),
        .erdFieldText = QColor(0xFFE5E7EB),
        .erdMutedText = QColor(0xFF9CA3AF),
        .erdNotNull = QColor(0xFFEF4444),
        .erdRowHoverBg = QColor(0xFF2D2D2D),
        .erdToolbarBg = QColor(0xFF252525),
        .erdToolbarBorder = QColor(0xFF3A3A3A),
        .erdBannerBg = QColor(0xFF2F80ED),
        .erdBannerText = QColor(0xFFFFFFFF),
        .erdSwatchRing = QColor(0xFFFFFFFF),
        .sqlCodeText = QColor(0xFFE5E7EB),
        .sqlCodeBg = QColor(0xFF1B1B1B),
        .toolActiveTint = withAlpha(QColor(0xFF2F80ED), 0.15),
        .designCanvasBg = QColor(0xFF141414),
        .designGridDot = withAlpha(QColor(0xFFFFFFFF), 0.07),
        .designSelection = QColor(0xFF2F80ED),
        .designHandleFill = QColor(0xFFFFFFFF),
        .designBarBg = QColor(0xFF1E1E1E),
        .designPanelBg = QColor(0xFF1A1A1A),
        .designPanelBorder = QColor(0xFF2D2D2D),
        .designLayerSelectedBg = withAlpha(QColor(0xFF2F80ED), 0.12),
        .designFieldBorder = QColor(0xFF3A3A3A),
        .designFieldBg = QColor(0xFF252525),
        .designSwatchBorder = QColor(0xFF4B5563),
        .designSwatchNoneBg = QColor(0xFFFFFFFF),
        .designSwatchNoneCross = QColor(0xFFEB5757),
        .designDeleteText = QColor(0xFFEF4444),
        .designDeleteBg = withAlpha(QColor(0xFFEF4444), 0.12),
        .calendarText = QColor(0xFFFFFFFF),
        .calendarMutedText = QColor(0xFF6B6B6B),
        .calendarGridLine = QColor(0xFF2D2D2D),
        .calendarSelectedDayBg = withAlpha(QColor(0xFF2F80ED), 0.08),
        .calendarHoverTint = withAlpha(QColor(0xFFFFFFFF), 0.07),
        .reminderChipBorder = QColor(0xFF3A3A3A),
        .scheduleDeleteFill = QColor(0xFFEB5757),
    };
    // Anything other than Look::dark gets the light table, so a further Look value would need its
    // own branch here.
    return look == Look::dark ? dark : light;
}

// Gives a header colour for any index by wrapping round the palette: index 9 gives 9 % 8 = 1, the
// second colour, the same as index 1. Reordering the palette recolours the headers that are drawn
// from an index.
QColor erdHeaderColor(std::size_t index)
{
    // The length is spelled out, so taking a colour away without lowering the 8 would leave a
    // default, invalid QColor in the last slot.
    static const std::array<QColor, 8> palette{
        QColor(0xFFDC3C3C), QColor(0xFF4050C8), QColor(0xFF3CB44B), QColor(0xFFC864C8),
        QColor(0xFFFF8C00), QColor(0xFF20B2AA), QColor(0xFF6474A8), QColor(0xFFB47850),
    };
    // The modulo uses the palette's own size, so the wrap follows a change of length. The index is
    // unsigned, which rules out a negative remainder.
    return palette[index % palette.size()];
}

// The kivora:: qualifier is essential, since the plain name would refer to this very function.
// fromRgba keeps the alpha byte of the core's number, where QColor's constructor would drop it.
// The index is passed on unchanged, so its range is the core's to handle.
QColor scheduleColor(std::int64_t colorIndex)
{
    // The palette is the workspace's own data: the core keeps it, next to the index.
    return QColor::fromRgba(kivora::scheduleColor(colorIndex));
}

// Mixes two whole tables into a new one for a step between looks; t has the same range as in
// mixColor. The result is a value of its own, independent of both inputs.
AppColors blend(const AppColors &from, const AppColors &to, qreal t)
{
    // Copying from is just a way to get a complete object to write into. The loop then overwrites
    // each colour, which holds because the static_assert ties colorMembers to the size of
    // AppColors.
    AppColors result = from;
    // Walks pointers to members, so a colour added to the list takes part in blending without a
    // change here. Without its entry, a colour would stay at from's value right up to t = 1.
    for (QColor AppColors::*member : colorMembers)
        result.*member = mixColor(from.*member, to.*member, t);
    return result;
}

// Palette for a title field that sits directly on its surroundings. It changes a copy, so roles
// not set here keep the caller's values. setColor without a colour group applies to the active,
// inactive and disabled states alike, so a disabled field gets the same colours.
QPalette titleFieldPalette(QPalette palette, const AppColors &colors)
{
    palette.setColor(QPalette::Text, colors.primaryText);
    // Uses titleHint, fainter than the hintText that themedPalette gives other fields: 0xD1D5DB
    // against 0xBDBDBD in the light look.
    palette.setColor(QPalette::PlaceholderText, colors.titleHint);
    // Base is what Qt's text fields fill themselves with and Window is the general background.
    // Both are made transparent so that whatever lies behind the field shows through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Highlight, colors.accent);
    palette.setColor(QPalette::HighlightedText, colors.onAccent);
    return palette;
}

// General palette for Qt's own controls. The window background is a separate argument because
// areas differ in it while sharing the other colours; the sidebar, for one, has its own background
// in the table. Roles not set here, such as Button, keep what the incoming palette holds.
QPalette themedPalette(QPalette palette, const AppColors &colors, const QColor &background)
{
    palette.setColor(QPalette::Window, background);
    // Fields and lists fill with surface, not with the background argument, so they can stand out
    // from a tinted area.
    palette.setColor(QPalette::Base, colors.surface);
    palette.setColor(QPalette::WindowText, colors.primaryText);
    palette.setColor(QPalette::Text, colors.primaryText);
    palette.setColor(QPalette::ButtonText, colors.primaryText);
    palette.setColor(QPalette::PlaceholderText, colors.hintText);
    palette.setColor(QPalette::Highlight, colors.accent);
    palette.setColor(QPalette::HighlightedText, colors.onAccent);
    // Tooltips take the dialog's background, which in the dark look is 0x252525, a little lighter
    // than the 0x1E1E1E window, so they stay distinct from what they cover.
    palette.setColor(QPalette::ToolTipBase, colors.dialogBackground);
    palette.setColor(QPalette::ToolTipText, colors.primaryText);
    return palette;
}

namespace {

// Inter has no Hangul and no colour emoji; the fallbacks are named rather than left to
// fontconfig, which may pick a Chinese or Japanese face for Korean text.
void setAppFamilies(QFont &font)
{
    // The order is a priority: Qt looks for each character in the families from left to right, so
    // Latin text comes from Inter and Hangul from the second face. Size, weight and the font's
    // other attributes are untouched, which useAppFont relies on.
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Sans CJK KR"),
                      QStringLiteral("Noto Color Emoji")});
}

// Common base of the text role, emoji and block fonts, so that they share one fallback list. The
// starting QFont copies the application's font; families, size and weight are then replaced, while
// other attributes are inherited.
QFont appFont(int pixelSize, int weight)
{
    QFont font;
    setAppFamilies(font);
    // A pixel size, unlike a point size, does not vary with the screen's DPI setting. It must be
    // above zero: Qt warns and ignores the call otherwise.
    font.setPixelSize(pixelSize);
    // Qt 6 weights use the 1 to 1000 scale in which 400 is normal and 700 bold, so the table's
    // numbers convert directly. The cast is needed because setWeight takes the enumeration.
    font.setWeight(QFont::Weight(weight));
    return font;
}

// One row of the table below. The role is stored, although the row's position already implies it,
// so that the compiler can check the order.
struct RoleSize {
    TextRole role;
    int size;
    int weight;
};

// Sizes in logical pixels; the table's order is the enumeration's.
constexpr RoleSize roleSizes[] = {
    {TextRole::headlineMedium, 22, 700},
    {TextRole::titleLarge, 16, 600},
    {TextRole::titleMedium, 14, 500},
    {TextRole::titleSmall, 13, 500},
    {TextRole::bodyMedium, 14, 400},
    {TextRole::bodySmall, 12, 400},
    {TextRole::labelLarge, 14, 500},
    {TextRole::label, 13, 400},
    {TextRole::sectionLabel, 11, 600},
    {TextRole::hint, 11, 400},
    {TextRole::keyCap, 10, 400},
    {TextRole::searchField, 15, 400},
    {TextRole::breadcrumbCurrent, 13, 600},
    {TextRole::pageTitle, 34, 700},
    {TextRole::welcomeTitle, 28, 700},
    {TextRole::workspaceName, 14, 600},
    {TextRole::optionTitle, 14, 600},
    {TextRole::dialogButton, 14, 600},
    {TextRole::toastTitle, 14, 700},
    {TextRole::boardColumnTitle, 13, 600},
    {TextRole::boardCardTitle, 13, 500},
    {TextRole::boardCount, 11, 400},
    {TextRole::loaderLogoLetter, 30, 700},
    {TextRole::welcomeLogoLetter, 36, 700},
    {TextRole::headerLogoLetter, 14, 700},
    {TextRole::erdEntityName, 13, 700},
    {TextRole::erdFieldName, 12, 400},
    {TextRole::erdKeyFieldName, 12, 600},
    {TextRole::erdFieldType, 10, 400},
    {TextRole::erdKeyMark, 12, 400},
    {TextRole::erdNullMark, 9, 600},
    {TextRole::erdAddField, 11, 400},
    {TextRole::erdBadge, 7, 700},
    {TextRole::sqlCode, 13, 400},
    {TextRole::designZoom, 12, 500},
    {TextRole::designPanelHeading, 13, 600},
    {TextRole::designPropertyLabel, 11, 500},
    {TextRole::designField, 12, 400},
    {TextRole::designLayerName, 13, 400},
    {TextRole::calendarMonthTitle, 18, 700},
    {TextRole::calendarWeekday, 12, 500},
    {TextRole::calendarDay, 13, 500},
    {TextRole::calendarToday, 12, 700},
    {TextRole::calendarChip, 11, 500},
    {TextRole::calendarMore, 11, 400},
    {TextRole::pickerHeader, 15, 600},
    {TextRole::pickerCell, 14, 400},
    {TextRole::pickerCellChosen, 14, 700},
    {TextRole::scheduleDate, 16, 700},
    {TextRole::scheduleFormLabel, 13, 600},
    {TextRole::reminderChip, 12, 400},
    {TextRole::reminderChipChosen, 12, 600},
    {TextRole::timePickerDigits, 28, 500},
};
constexpr std::size_t roleCount = std::size(roleSizes);

// Runs at compile time and checks that each row sits at its role's numeric value, which lets
// textFont index instead of search. With titleLarge and titleMedium swapped, i = 1 would meet the
// value 2 and the build would stop.
constexpr bool rolesInOrder()
{
    for (std::size_t i = 0; i < roleCount; ++i)
        if (std::size_t(roleSizes[i].role) != i)
            return false;
    return true;
}
// The order check alone would accept a table that ends too early, so the count is compared with
// the last role as well. A role added after timePickerDigits must replace it in this condition,
// otherwise the new role would go unnoticed and textFont would read past the array.
static_assert(rolesInOrder() && roleCount == std::size_t(TextRole::timePickerDigits) + 1,
              "roleSizes must list every text role once, in the enumeration's order");

// Turns a table row into a font. The key caps and SQL text leave the Inter path because they need
// a fixed-width face.
QFont makeRoleFont(const RoleSize &role)
{
    if (role.role != TextRole::keyCap && role.role != TextRole::sqlCode)
        return appFont(role.size, role.weight);
    // This constructor does not start from the application's font, so Inter is not carried in. The
    // row's weight is not applied on this path; both monospaced rows say 400, which is QFont's
    // default, and another number there would have no effect.
    QFont font(QStringLiteral("monospace"));
    // "monospace" is a generic name that the platform resolves. The hint steers Qt to a
    // fixed-width substitute where no family answers to it.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(role.size);
    return font;
}

} // namespace

// Returns a copy, which is cheap because QFont shares its data until one copy is changed; a caller
// can adjust its own, for example the letter spacing, without affecting the cache.
QFont textFont(TextRole role)
{
    // Made once: painting asks for fonts on every frame.
    static const std::array<QFont, roleCount> fonts = [] {
        // Filled inside a lambda so that the finished array can be const. Attributes inherited
        // from the application's font are fixed at this first call, and a later change of that
        // font does not reach these entries.
        std::array<QFont, roleCount> made;
        for (std::size_t i = 0; i < roleCount; ++i)
            made[i] = makeRoleFont(roleSizes[i]);
        return made;
    }();
    // Unchecked indexing, covered by the static_assert for the named roles. pageTitle has the
    // value 13 and so gets row 13: 34 pixels at weight 700.
    return fonts[std::size_t(role)];
}

// Goes through the same family list, so an emoji is found by falling back past Inter and the
// Hangul face. Nothing is cached here; each call builds a font.
QFont emojiFont(int pixelSize)
{
    return appFont(pixelSize, 400);
}

// Qt loads a face when text is first laid out with it, not when the QFont is made. Measuring a
// string forces that load early, and the width itself is dropped. The four weights are exactly
// those the role table uses.
void warmUpFonts()
{
    for (int weight : {400, 500, 600, 700})
        QFontMetrics(appFont(14, weight)).horizontalAdvance(QStringLiteral("Kivora 작업 공간"));
    // The sample string holds Latin and Hangul but no emoji, so the colour emoji are asked for
    // separately. The returned pixmap is not used.
    emojiPixmap(QStringLiteral("📄"), 13, 1.0);
}

// Call it once the application object exists, and before widgets are shown, so that they do not
// first lay themselves out in the desktop's font.
void useAppFont()
{
    // Starts from the current font so that the desktop's size and weight survive and just the
    // families change. font() returns a copy, hence the setFont at the end.
    QFont font = QGuiApplication::font();
    setAppFamilies(font);
    QGuiApplication::setFont(font);
}

namespace {

// Shared maker of the block styles, which use onSurface instead of the primaryText of the
// palettes. Colour and font are copied in, so a style does not follow a change of look: ask for it
// again with the new table.
TextStyle blockStyle(const AppColors &colors, int size, int weight, qreal lineHeight)
{
    // Filled by position, so the order font, colour, line height has to match the declaration of
    // TextStyle.
    return {appFont(size, weight), colors.onSurface, lineHeight};
}

} // namespace

// Headings step down in size, 28, 22 and 18 pixels, with the third also lighter at 600. They share
// a tighter line height than body text, 1.3 against 1.65.
TextStyle blockHeading1(const AppColors &colors) { return blockStyle(colors, 28, 700, 1.3); }
TextStyle blockHeading2(const AppColors &colors) { return blockStyle(colors, 22, 700, 1.3); }
TextStyle blockHeading3(const AppColors &colors) { return blockStyle(colors, 18, 600, 1.3); }
// blockQuote repeats these three numbers, so change both together if quotes are to keep the size
// and line height of body text.
TextStyle blockBody(const AppColors &colors) { return blockStyle(colors, 15, 400, 1.65); }

// Body text made italic and fainter. The changes apply to a local copy, so neither the colour
// table nor blockBody is affected.
TextStyle blockQuote(const AppColors &colors)
{
    TextStyle style = blockStyle(colors, 15, 400, 1.65);
    style.font.setItalic(true);
    // Sets the alpha outright. onSurface is opaque in both looks, so the quote is drawn at 70
    // percent over whatever lies behind it and softens on light and dark backgrounds without a
    // colour of its own.
    style.color.setAlphaF(0.7f);
    return style;
}
