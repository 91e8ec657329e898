#pragma once

#include <QColor>

#include <cstddef>
#include <cstdint>

#include <string_view>

// The two looks of the application. Every colour the screens use lives here, once per look,
// under the name of its use; widgets never hold a colour literal of their own.
enum class Look { light, dark };

// "dark" and "light" force that look; anything else follows the desktop.
Look lookFor(std::string_view themeSetting, bool desktopIsDark);

struct AppColors {
    QColor accent;
    QColor onAccent;
    QColor windowBackground;
    QColor surface;
    QColor primaryText;
    QColor secondaryText;
    QColor icon;
    QColor divider;
    QColor hintText;
    QColor checkboxBorder;
    // The neutral that block texts are written in: the primary text, a touch towards the accent.
    QColor onSurface;

    // Sidebar and settings rows.
    QColor sidebarBg;
    QColor sidebarText;
    QColor sidebarSecondaryText;
    QColor sidebarHoverBg;
    QColor sidebarActiveBg;
    // The line between the sidebar and the work area, under the top bar and above the bottom bar.
    QColor panelDivider;
    QColor nameFieldFill;
    QColor nameFieldBorder; // the accent at 60 %; the full accent while focused
    QColor destructive;     // "삭제" in menus, the trash row's cross
    QColor favoriteStar;
    // The pop-up menus (a page row's menu, the save menu, the slash menu): their surface, outline
    // and the entry under the pointer or the keyboard.
    QColor menuBackground;
    QColor menuBorder;
    QColor menuHighlight;

    // Muted texts of the work area: the save state, breadcrumb ancestors, the welcome line.
    QColor mutedText;
    QColor breadcrumbChevron;
    QColor titleHint;
    QColor continueWritingText;
    QColor sidebarToggleBg;
    QColor sidebarToggleBorder;
    QColor buttonHoverBg;

    // Dialogs (page type, emoji picker, settings, the import's question): their surface, outline
    // and shadow; the options of the page type dialog and the emoji picker's tiles.
    QColor dialogBackground;
    QColor dialogBorder;
    QColor dialogShadow;
    QColor optionBorder;
    QColor optionHoverBg;
    QColor optionChevron;
    QColor emojiTileBg;

    // The logo squares of the start-up screen, the welcome view and the sidebar header.
    QColor logoGradientStart;
    QColor logoGradientEnd;

    // Toasts keep one look whatever the window's: a green card for success, a red one for
    // errors, with the same message and close-cross greys.
    QColor toastSuccessBg;
    QColor toastSuccessAccent; // the tick and the title
    QColor toastErrorBg;
    QColor toastErrorAccent;
    QColor toastReminderBg; // a reminder's toast, blue under the bell: it is no confirmation
    QColor toastReminderAccent;
    QColor toastMessage;
    QColor toastClose;
    QColor toastShadow;

    // Settings: the outline of the theme choice and the fill of its selected segment.
    QColor segmentBorder;
    QColor segmentSelectedBg;
    // The search panel: its outline and shadow, the field's text and hint, the entries' texts,
    // the highlighted entry, the empty view's icon, and the footer's key caps.
    QColor searchBorder;
    QColor searchShadow;
    QColor searchText;          // the query and the entries' titles
    QColor searchMutedText;     // the hint, the field's icons, the empty view's message
    QColor searchSecondaryText; // "최근 방문", the entries' second lines, the key labels
    QColor searchChevron;
    QColor searchHighlight;
    QColor searchEmptyIcon;
    QColor keyCapBg;
    QColor keyCapBorder;
    QColor keyCapText;
    // The veil over the window behind a modal panel.
    QColor modalBarrier;
    // Note blocks: the row handles, a checked to-do's text, the quote bar, the callout box,
    // the code panel (fill, outline, header texts, placeholder) and the line where a dragged
    // row will land.
    QColor blockHandleIcon;
    QColor blockHandleHoverBg;
    QColor checkedTodoText;
    QColor quoteBar;
    QColor calloutBg;
    QColor calloutBorder;
    QColor codeBg;
    QColor codeBorder;
    QColor codeHeaderText;
    QColor codePlaceholder;
    QColor dropIndicator;
    // The short notice at the bottom of the window ("코드가 복사되었습니다").
    QColor snackbarBg;
    QColor snackbarText;
    // The slash menu: its shadow, the field's text and the kinds' labels, the magnifier, the
    // descriptions and "결과 없음", the tile behind each kind's icon and that icon.
    QColor slashMenuShadow;
    QColor slashMenuText;
    QColor slashMenuMutedText;
    QColor slashTileBg;
    QColor slashTileIcon;
    // Boards: a column's panel and outline, its frame while a dragged card is over it, the card
    // tiles with their outline and shadow, the empty tile that keeps a dragged card's place, and
    // the frame of the new-card field.
    QColor boardColumnBg;
    QColor boardColumnBorder;
    QColor boardDropFrame;
    QColor boardCardBg;
    QColor boardCardBorder;
    QColor boardCardShadow;
    QColor boardPlaceholderBg;
    QColor boardPlaceholderBorder;
    QColor boardInputBorder;
    // The diagram canvas: the 4000 × 4000 area and the room around it, its dots, the relation
    // lines (at 85 %), the source's highlight and the other cards' outline in relation mode
    // (the accent at 40 %), and the cardinality badges.
    QColor erdCanvasBg;
    QColor erdOutsideBg;
    QColor erdGridDot;
    QColor erdRelationLine;
    QColor erdRelationTarget;
    QColor erdBadgeBg;
    QColor erdBadgeBorder;
    QColor erdBadgeText;
    QColor erdShadow;
    // Entity cards: surface, 1 px outline, the lines between rows, the header's texts and icons,
    // the column names, the muted marks and types, "NN" and the add row under the pointer.
    QColor erdCardBg;
    QColor erdCardBorder;
    QColor erdCardDivider;
    QColor erdHeaderText;
    QColor erdFieldText;
    QColor erdMutedText;
    QColor erdNotNull;
    QColor erdRowHoverBg;
    // The floating toolbar and the relation-mode banner.
    QColor erdToolbarBg;
    QColor erdToolbarBorder;
    QColor erdBannerBg;
    QColor erdBannerText;
    // The colour picker's ring around the header colour in use.
    QColor erdSwatchRing;
    // The SQL result's text and the code background under it.
    QColor sqlCodeText;
    QColor sqlCodeBg;
    // A canvas toolbar's active button: the accent on a 15 % tint of it.
    QColor toolActiveTint;
    // The design canvas: its background and dots, the selection's outline, grips and line
    // overlay with the grips' inside; the bar over it and the side panels with their outline;
    // the selected layer row; the properties' number fields and the colour swatches' thin frame;
    // the delete button.
    QColor designCanvasBg;
    QColor designGridDot;
    QColor designSelection;
    QColor designHandleFill;
    QColor designBarBg;
    QColor designPanelBg;
    QColor designPanelBorder;
    QColor designLayerSelectedBg;
    QColor designFieldBorder;
    QColor designFieldBg;
    QColor designSwatchBorder;
    // The swatch of no colour wherever colours are chosen: white, crossed out in red.
    QColor swatchNoneBg;
    QColor swatchNoneCross;
    QColor designDeleteText;
    QColor designDeleteBg;
    // The calendar: its texts (days of the shown month, and the muted neighbouring days and
    // weekday names), the grid's lines, the selected day's tint (the accent at 8 %), the tint
    // under the pointer in the month picker and on the dialog's rows, the outline of an
    // unchosen reminder chip and the fill of the delete confirmation's "삭제".
    QColor calendarText;
    QColor calendarMutedText;
    QColor calendarGridLine;
    QColor calendarSelectedDayBg;
    QColor calendarHoverTint;
    QColor reminderChipBorder;
    QColor scheduleDeleteFill;
};

// The eight header colours of entity cards, the same in both looks; `index` is taken modulo 8.
QColor erdHeaderColor(std::size_t index);
// A schedule's colour, the same in both looks; an index outside the five gives the first.
QColor scheduleColor(std::int64_t colorIndex);

const AppColors &colorsOf(Look look);

// `a` moved the fraction `t` (0..1) towards `b`, alpha included.
QColor mixColor(const QColor &a, const QColor &b, qreal t);

// Every colour of `from` moved the fraction `t` (0..1) towards `to`, for the change of look.
AppColors blend(const AppColors &from, const AppColors &to, qreal t);
