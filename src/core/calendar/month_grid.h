#pragma once

#include "calendar/calendar_dates.h"
#include "models/calendar_schedule.h"
#include "models/ordered_map.h"
#include "json/value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kivora {

// One day of the month grid, with the schedules stored under its date key.
struct CalendarCell {
    LocalDate date;
    std::string dayText;                  // "1" after a month label, else "02" … "31"
    std::optional<std::string> monthText; // "3월" on the grid's first cell and on each 1st
    bool isCurrentMonth = false;
    bool isToday = false;
    std::vector<CalendarSchedule> schedules; // in stored order
};

using ScheduleTable = OrderedMap<std::vector<json::RawText>>;

// The grid of `focusedMonth`'s month: whole weeks from Sunday to Saturday (4, 5 or 6 rows of
// seven), with the neighbouring months' days filling the first and last week.
std::vector<CalendarCell> _buildCells(LocalDate focusedMonth, LocalDate today,
                                      const ScheduleTable &schedules);

// The day's entries as schedules, in stored order. An entry that is not a schedule object can
// only come from an imported file; it is left out rather than failing the whole month.
std::vector<CalendarSchedule> readSchedules(const std::vector<json::RawText> &entries);
std::vector<CalendarSchedule> schedulesOn(const ScheduleTable &schedules, LocalDate date);

// A cell shows this many schedules as chips, then a line for the rest.
inline constexpr std::size_t visibleScheduleChips = 2;
// "+3 더보기" for five schedules; nothing when every schedule has its chip.
std::optional<std::string> moreSchedulesText(std::size_t count);

// What the calendar remembers while it is shown: the month on screen and the picked day.
class CalendarViewState {
public:
    explicit CalendarViewState(LocalDate today) : m_focusedMonth(firstOfMonth(today)) {}

    LocalDate focusedMonth() const { return m_focusedMonth; }
    const std::optional<LocalDate> &selectedDate() const { return m_selectedDate; }

    void previousMonth() { m_focusedMonth = firstOfMonth(m_focusedMonth, -1); }
    void nextMonth() { m_focusedMonth = firstOfMonth(m_focusedMonth, 1); }
    void showMonth(LocalDate month) { m_focusedMonth = firstOfMonth(month); }
    // "오늘": back to the current month, with nothing selected.
    void goToToday(LocalDate today);
    // A click on a day: the first selects it, a second on the same day returns true, which
    // means its schedule dialog opens.
    bool tapDay(LocalDate day);
    // The context menu's "일정추가": selects the day; its dialog opens at once.
    void selectDay(LocalDate day) { m_selectedDate = day; }
    // The arrow keys: the selection moves `days` and the month follows it. With nothing
    // selected, the first key selects today when it is shown, else the month's first day.
    void moveSelection(int days, LocalDate today);

private:
    LocalDate m_focusedMonth;
    std::optional<LocalDate> m_selectedDate;
};

} // namespace kivora
