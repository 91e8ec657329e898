#pragma once

#include "models/calendar_schedule.h"
#include "models/timestamp.h"

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

class Clock;

// A day of the proleptic Gregorian calendar, with no time and no zone: the calendar shows
// local dates and compares them field by field.
struct LocalDate {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..daysInMonth

    friend auto operator<=>(const LocalDate &, const LocalDate &) = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// Monday = 1 … Sunday = 7.
int isoWeekday(LocalDate date);
// The first day of the month `months` after (or before, when negative) the month of `date`.
LocalDate firstOfMonth(LocalDate date, int months = 0);
// The day `days` after (or before, when negative) `date`.
LocalDate addDays(LocalDate date, int days);
LocalDate dateOf(Timestamp t);
LocalDate today(const Clock &clock);
// The local time `time` of `day`; its midnight unless told.
Timestamp startOf(LocalDate day, TimeOfDay time = {});

// The key of a day in the workspace's schedule table: 2025-03-07.
std::string _dateKey(LocalDate date);
// 2025년 3월 5일 (수)
std::string _formatDate(LocalDate date);
// 09:05, on the 24-hour clock.
std::string _formatTime(TimeOfDay time);
// The toolbar title of a month: 2025 3월.
std::string monthTitle(LocalDate month);

// The calendar's five schedule colours, 0xAARRGGBB.
inline constexpr std::array<std::uint32_t, 5> calendarPalette = {0xFF2F80ED, 0xFF27AE60, 0xFFEB5757,
                                                                 0xFFF2994A, 0xFF9B51E0};
// A colour index outside the palette can only come from an imported file; it is shown in the
// first colour rather than hidden, so the schedule stays visible and deletable.
std::uint32_t scheduleColor(std::int64_t colorIndex);

// The month picker's own state: a year whose months are offered, or a page of twelve years.
class MonthPicker {
public:
    struct Cell {
        std::string label;
        int value = 0; // the month (1..12) or the year
        bool highlighted = false;
    };

    explicit MonthPicker(LocalDate focusedMonth);

    int pickYear() const { return m_pickYear; }
    bool yearMode() const { return m_yearMode; }
    int firstYear() const { return m_firstYear; }

    std::string headerText() const;
    void toggleMode() { m_yearMode = !m_yearMode; }
    // The chevrons: a year in month mode, a page of twelve years in year mode.
    void stepBack();
    void stepForward();
    // Twelve cells, row by row, three rows of four.
    std::array<Cell, 12> cells() const;
    // Month mode: the month to show (the picker then closes). Year mode: picks that year and
    // returns to month mode; nothing to show yet.
    std::optional<LocalDate> choose(std::size_t cellIndex);

private:
    LocalDate m_focusedMonth;
    int m_pickYear;
    bool m_yearMode = false;
    int m_firstYear;
};

// The reminder choices of the schedule form, in the order they are offered.
struct ReminderChoice {
    std::int64_t minutes;
    std::string_view label;
};
inline constexpr std::array<ReminderChoice, 4> reminderChoices = {{
    {10, "10분 전"},
    {30, "30분 전"},
    {60, "1시간 전"},
    {1440, "1일 전"},
}};

// The "new schedule" form of a day's dialog. An end time exists only with a start time.
class ScheduleForm {
public:
    std::string title;

    const std::optional<TimeOfDay> &startTime() const { return m_startTime; }
    const std::optional<TimeOfDay> &endTime() const { return m_endTime; }
    std::int64_t colorIndex() const { return m_colorIndex; }
    const std::set<std::int64_t> &reminderMinutes() const { return m_reminderMinutes; }

    void setStartTime(TimeOfDay time) { m_startTime = time; }
    // Ignored while no start time is set: the end button is not shown then.
    void setEndTime(TimeOfDay time);
    // Clearing the start clears the end with it.
    void clearStartTime();
    void clearEndTime() { m_endTime.reset(); }
    // Indices outside the palette are ignored.
    void setColorIndex(std::int64_t index);
    void toggleReminder(std::int64_t minutes);
    // Where the end time's picker opens: the end time, else the start time, else `now`.
    TimeOfDay endPickerStart(TimeOfDay now) const;
    void reset() { *this = ScheduleForm(); }
    // The form filled with a schedule, to edit it.
    static ScheduleForm of(const CalendarSchedule &schedule);

private:
    std::optional<TimeOfDay> m_startTime;
    std::optional<TimeOfDay> m_endTime;
    std::int64_t m_colorIndex = 0;
    std::set<std::int64_t> m_reminderMinutes;
};

// The id of a schedule made at `epochMillis` on a day that already holds `sameDay`: the time in
// milliseconds, or the first later millisecond no schedule of the day uses. Two schedules made
// within one millisecond would otherwise share an id, and deleting one would delete both.
std::string uniqueScheduleId(std::int64_t epochMillis,
                             const std::vector<CalendarSchedule> &sameDay);

// The schedule `_addSchedule` stores: the trimmed title, an id from `epochMillis` that no
// schedule of `sameDay` has, reminders ascending. Nothing when the title is blank.
std::optional<CalendarSchedule> buildSchedule(const ScheduleForm &form, std::int64_t epochMillis,
                                              const std::vector<CalendarSchedule> &sameDay);

// The same for a schedule being edited: it keeps `id`.
std::optional<CalendarSchedule> editedSchedule(const ScheduleForm &form, std::string id);

// The time line of a schedule row: "", "09:00" or "09:00 - 10:30".
std::string scheduleTimeText(const CalendarSchedule &schedule);
// The question of the delete confirmation: "회의" 일정을 삭제할까요?
std::string deleteConfirmationText(std::string_view title);

} // namespace kivora
