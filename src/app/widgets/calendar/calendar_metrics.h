#pragma once

// Sizes shared by the calendar's layout, painting and hit tests: the toolbar, the month grid,
// the month picker, the schedule dialog and the time picker.

namespace calendarview {

// The toolbar over the grid.
constexpr int toolbarHeight = 48;
constexpr int toolbarSideInset = 16;
constexpr int toolbarGap = 8;
constexpr int toolbarButtonSide = 32;
constexpr int toolbarIconSize = 20;
constexpr int todayButtonHeight = 30;
constexpr int todayButtonPaddingX = 12;
constexpr int todayIconSize = 16;
constexpr int todayIconGap = 6;
constexpr int chevronButtonSide = 24;
constexpr int chevronIconSize = 18;

// The month grid.
constexpr int weekdayHeaderHeight = 36;
constexpr int cellInset = 4; // the chips are the cell's width less twice this
constexpr int dayLabelTop = 4;
constexpr int dayLabelHeight = 24; // today's circle
constexpr int dayLabelLeft = 8;
constexpr double selectedRingWidth = 1.5;
constexpr int labelChipGap = 4;
constexpr int chipHeight = 20;
constexpr int chipGap = 2;
constexpr int chipRadius = 4;
constexpr int chipDot = 6;
constexpr int chipPaddingX = 6;
constexpr int chipDotGap = 5;
constexpr int moreLineHeight = 16;
// A chip is tinted with its schedule's colour at this alpha.
constexpr double chipBackgroundAlpha = 0.15;

// The month picker.
constexpr int pickerWidth = 280;
constexpr int pickerPadding = 16;
constexpr int pickerHeaderHeight = 36;
constexpr int pickerChevronSide = 32;
constexpr int pickerChevronIconSize = 20;
constexpr int pickerHeaderGap = 12;
constexpr int pickerCellHeight = 44;
constexpr int pickerCellGap = 6;
constexpr int pickerCellRadius = 8;
constexpr int pickerColumns = 4;
constexpr int pickerRows = 3;
// The hover tint fades in within this time.
constexpr int pickerHoverMs = 100;

// The schedule dialog.
constexpr int dialogWidth = 440;
constexpr int dialogPadding = 20;
constexpr int dialogSectionGap = 16;
constexpr int closeButtonSide = 28;
constexpr int closeIconSize = 18;
constexpr int listMaxHeight = 220;
constexpr int listRowHeight = 52;
constexpr int listDot = 10;
constexpr int listDotGap = 12;
constexpr int listDeleteSide = 28;
constexpr int listDeleteIconSize = 18;
constexpr int formLabelGap = 10;
constexpr int titleFieldHeight = 38;
constexpr int formRowGap = 12;
constexpr int timeButtonHeight = 34;
constexpr int timeButtonPaddingX = 10;
constexpr int timeIconSize = 16;
constexpr int timeIconGap = 6;
constexpr int timeClearSide = 20;
constexpr int timeClearIconSize = 14;
constexpr int rowLabelWidth = 64;
constexpr int colorCircle = 22;
constexpr int colorGap = 10;
constexpr int colorRingWidth = 2;
constexpr int colorRingGap = 2; // between the circle and its ring
constexpr int reminderChipHeight = 28;
constexpr int reminderChipPaddingX = 12;
constexpr int reminderChipGap = 8;
constexpr int reminderAnimationMs = 150;
constexpr int addButtonHeight = 40;

// The delete confirmation takes this share of the window's width.
constexpr double confirmWindowShare = 1.0 / 3.0;

// The time picker.
constexpr int timePickerFieldWidth = 84;
constexpr int timePickerFieldHeight = 52;

} // namespace calendarview
