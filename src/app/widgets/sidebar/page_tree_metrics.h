/*
 * Gathers the page tree's pixel sizes as compile-time constants, along with the font of the
 * section titles, so that the place where something is drawn and the place where it can be clicked
 * come from the same numbers.
 */
#pragma once

// Sizes shared by the page tree's layout, painting and hit tests (internal to the sidebar).

#include "theme/app_fonts.h"

#include <QFont>

namespace pagetree {

constexpr int sideMargin = 6;
constexpr int topPadding = 4;
constexpr int headerHeight = 28;
constexpr int pageRowHeight = 28;
constexpr int trashRowHeight = 26;
constexpr int favoritesGap = 6;
constexpr int pagesGap = 8;
constexpr int bottomSpace = 16;
constexpr int cornerRadius = 6;

constexpr int depthIndent = 14;
constexpr int rowLeftInset = 6;
constexpr int rowRightInset = 4;
constexpr int arrowBoxSize = 18;
constexpr int arrowSize = 14;
constexpr int iconGap = 2;
constexpr int pageEmojiSize = 13;
constexpr int titleGap = 5;
constexpr int smallButtonSize = 20;
constexpr int smallButtonGap = 2;
constexpr int rowButtonIconSize = 14;
constexpr int newPageButtonPadding = 16;

constexpr int trashLeftInset = 20;
constexpr int trashEmojiSize = 12;
constexpr int trashEmojiBox = 16;
constexpr int trashTitleGap = 6;
constexpr int trashButtonIconSize = 13;

inline QFont sectionTitleFont()
{
    QFont font = textFont(TextRole::sectionLabel);
    // Absolute spacing adds 0.3 px per letter at any font size. Text in this font is wider than in
    // the plain role font, so measure it with this one too.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return font;
}

} // namespace pagetree
