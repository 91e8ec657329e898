#include "theme/app_fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <array>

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

namespace {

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

constexpr bool rolesInOrder()
{
    for (std::size_t i = 0; i < roleCount; ++i)
        if (std::size_t(roleSizes[i].role) != i)
            return false;
    return true;
}
static_assert(rolesInOrder() && roleCount == std::size_t(TextRole::timePickerDigits) + 1,
              "roleSizes must list every text role once, in the enumeration's order");

QFont makeRoleFont(const RoleSize &role)
{
    if (role.role != TextRole::keyCap && role.role != TextRole::sqlCode)
        return appFont(role.size, role.weight);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    // Generated SQL holds Korean names: a coding face whose Hangul is exactly two cells wide keeps
    // every line's columns, where a fallback font would shift each line with Hangul in it. (Noto
    // Sans Mono CJK's Hangul is 0.92 of two cells, close behind.)
    if (role.role == TextRole::sqlCode)
        font.setFamilies({QStringLiteral("NanumGothicCoding"),
                          QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("monospace")});
    font.setPixelSize(role.size);
    return font;
}

} // namespace

QFont textFont(TextRole role)
{
    // Made once: painting asks for fonts on every frame.
    static const std::array<QFont, roleCount> fonts = [] {
        std::array<QFont, roleCount> made;
        for (std::size_t i = 0; i < roleCount; ++i)
            made[i] = makeRoleFont(roleSizes[i]);
        return made;
    }();
    return fonts[std::size_t(role)];
}

QFont emojiFont(int pixelSize)
{
    return appFont(pixelSize, 400);
}

void warmUpFonts()
{
    for (int weight : {400, 500, 600, 700})
        QFontMetrics(appFont(14, weight)).horizontalAdvance(QStringLiteral("Kivora 작업 공간"));
}

void useAppFont()
{
    QFont font = QGuiApplication::font();
    setAppFamilies(font);
    QGuiApplication::setFont(font);
}
