#pragma once

#include <QFont>

// Every text's size and weight, by the role the text plays; widgets take their fonts from here
// and never spell a size of their own. The first seven are roles of the text theme; the others
// are named for their use where none of those has the size.
enum class TextRole {
    headlineMedium, // the start-up screen's name
    titleLarge,     // every dialog's title
    titleMedium,    // an entry's title in the search panel and the slash menu
    titleSmall,     // the current page's row, the look choice's segments
    bodyMedium,     // running text: messages, notices, the slash menu's field
    bodySmall,      // second lines and descriptions under a title, the save state, trashed rows
    labelLarge,     // the text of a filled button
    label,          // rows, buttons and fields of the sidebar, breadcrumb, menus and settings;
                    // short messages of empty views and toasts
    sectionLabel,   // the small titles above groups of rows (letter spacing by the caller)
    hint,           // key and shortcut hints beside an entry
    keyCap,         // the monospaced key names in the search panel's footer
    searchField,    // the search panel's query
    breadcrumbCurrent,
    pageTitle,
    welcomeTitle,
    workspaceName, // the sidebar header's
    optionTitle,   // a kind's title in the page type dialog
    dialogButton,  // the text buttons of a dialog
    toastTitle,
    boardColumnTitle, // a board column's title field
    boardCardTitle,   // a card's title on its tile and on the dragged copy
    boardCount,       // the number of cards beside a column's title
    // The first letter on the logo squares of the start-up screen, the welcome view and the
    // sidebar's header.
    loaderLogoLetter,
    welcomeLogoLetter,
    headerLogoLetter,
    // Entity cards on the diagram canvas, at scale 1: the table name, a column's name (a key
    // column's in semibold), its type, the key and nullability marks, "컬럼 추가", and the
    // cardinality badge.
    erdEntityName,
    erdFieldName,
    erdKeyFieldName,
    erdFieldType,
    erdKeyMark,
    erdNullMark,
    erdAddField,
    erdBadge,
    // The SQL result's monospaced text.
    sqlCode,
    // The design canvas: the zoom read-out, the side panels' headings, the properties' labels
    // and fields, a layer's name, the delete button.
    designZoom,
    designPanelHeading,
    designPropertyLabel,
    designField,
    designLayerName,
    // The calendar: the toolbar's month, the weekday names, a day's number (today's in bold on
    // its circle), a schedule chip's title and the "+N 더보기" line.
    calendarMonthTitle,
    calendarWeekday,
    calendarDay,
    calendarToday,
    calendarChip,
    calendarMore,
    // The month picker's header and its cells (the highlighted one heavier).
    pickerHeader,
    pickerCell,
    pickerCellChosen,
    // The schedule dialog: the day in its header, the form's heading, a reminder chip (chosen:
    // heavier), and the time picker's hour and minute.
    scheduleDate,
    scheduleFormLabel,
    reminderChip,
    reminderChipChosen,
    timePickerDigits,
};

// The font of `role`: "Inter" falling back to the Hangul and emoji faces (the key caps:
// monospace).
QFont textFont(TextRole role);
// "Inter" with those fallbacks at a pixel size that is no text's: an emoji drawn at an icon's
// size.
QFont emojiFont(int pixelSize);
// "Inter" with those fallbacks at `pixelSize` and `weight`, for the theme's own tables of text
// styles; widgets ask textFont() for a role instead.
QFont appFont(int pixelSize, int weight);
// Makes Inter with those fallbacks the application's font, for Qt's own controls too.
void useAppFont();
// Opens the faces the first screen writes with (Inter and the Hangul face in each weight): with
// warmUpEmoji(), about 35 ms of file reading and parsing that otherwise falls on the first
// frame. Worth calling while the UI thread would wait anyway.
void warmUpFonts();
