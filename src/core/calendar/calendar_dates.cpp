/*
 * Provides the calendar's date arithmetic and display text, and the behaviour of its month picker
 * and schedule form. Weekdays come from a day count relative to 1970, while day steps go through
 * Timestamp. A form becomes a schedule in editedSchedule, which rejects blank titles;
 * buildSchedule only adds a free id before calling it. ScheduleForm::of goes the other way and
 * fills the form through its setters, so their rules also apply to loaded schedules.
 */
#include "calendar/calendar_dates.h"

#include "platform/clock.h"
#include "text/trim.h"

#include <algorithm>
#include <cstdio>

namespace kivora {

namespace {

// Days from 1970-01-01 to `date` (negative before), by the civil-calendar algorithm that
// counts in 400-year eras, so every year works without a table.
std::int64_t daysFromCivil(LocalDate date)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    const std::int64_t y = std::int64_t(date.year) - (date.month <= 2 ? 1 : 0);
    // Subtracting 399 turns truncating division into floor division: y = -1 gives era -1 and
    // yearOfEra 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t m = date.month;
    // Counts from 1 March as day 0; the 153 / 5 slope reproduces the 31 and 30 day months, so 1
    // April gives (153 + 2) / 5 = 31.
    const std::int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01, which therefore
    // yields 0.
    return era * 146097 + dayOfEra - 719468;
}

std::string twoDigits(int n)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Floor division, so a page of twelve years always contains its year, even before year 0.
int floorDiv(int a, int b)
{
    // Division truncates towards zero, so one is taken off when the signs differ and a remainder
    // is left: -1 by 12 gives -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table unchecked.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

int isoWeekday(LocalDate date)
{
    // 1970-01-01 was a Thursday (4).
    const std::int64_t fromThursday = (daysFromCivil(date) % 7 + 7) % 7;
    // The second modulo above keeps days before 1970 non-negative: 1969-12-31 is -1, becomes 6,
    // and ends as 3, Wednesday.
    return int((fromThursday + 3) % 7) + 1;
}

LocalDate firstOfMonth(LocalDate date, int months)
{
    // Months are counted from year 0, so year ends need no special case: January 2025 minus one is
    // 24300 - 1 = 24299, which splits into 2024 and month 12.
    const int index = date.year * 12 + (date.month - 1) + months;
    return {floorDiv(index, 12), index - floorDiv(index, 12) * 12 + 1, 1};
}

LocalDate addDays(LocalDate date, int days)
{
    constexpr std::int64_t dayMicros = 86'400'000'000;
    Timestamp t = fromFields({date.year, date.month, date.day, 0, 0, 0, 0});
    // Moves the date's midnight by whole 24-hour steps, leaving month and year ends to the
    // timestamp conversion.
    t.micros += std::int64_t(days) * dayMicros;
    return dateOf(t);
}

LocalDate dateOf(Timestamp t)
{
    const DateTimeFields f = toFields(t);
    return {f.year, f.month, f.day};
}

LocalDate today(const Clock &clock)
{
    return dateOf(clock.now());
}

Timestamp startOf(LocalDate day, TimeOfDay time)
{
    return fromFields({day.year, day.month, day.day, time.hour, time.minute, 0, 0});
}

std::string _dateKey(LocalDate date)
{
    // Month and day are padded but the year is not, so keys sort by date only among years with
    // equally many digits.
    return std::to_string(date.year) + "-" + twoDigits(date.month) + "-" + twoDigits(date.day);
}

std::string _formatDate(LocalDate date)
{
    static constexpr const char *weekdayNames[] = {"월", "화", "수", "목", "금", "토", "일"};
    return std::to_string(date.year) + "년 " + std::to_string(date.month) + "월 " +
           std::to_string(date.day) + "일 (" + weekdayNames[isoWeekday(date) - 1] + ")";
}

std::string _formatTime(TimeOfDay time)
{
    return twoDigits(time.hour) + ":" + twoDigits(time.minute);
}

std::string monthTitle(LocalDate month)
{
    return std::to_string(month.year) + " " + std::to_string(month.month) + "월";
}

std::uint32_t scheduleColor(std::int64_t colorIndex)
{
    const bool inPalette = colorIndex >= 0 && colorIndex < std::int64_t(calendarPalette.size());
    return calendarPalette[inPalette ? std::size_t(colorIndex) : 0];
}

// The year page starts at a multiple of twelve: 2025 opens 2016 to 2027.
MonthPicker::MonthPicker(LocalDate focusedMonth)
    : m_focusedMonth(focusedMonth), m_pickYear(focusedMonth.year),
      m_firstYear(floorDiv(focusedMonth.year, 12) * 12)
{
}

std::string MonthPicker::headerText() const
{
    if (!m_yearMode)
        return std::to_string(m_pickYear) + "년";
    return std::to_string(m_firstYear) + " – " + std::to_string(m_firstYear + 11);
}

void MonthPicker::stepBack()
{
    // Paging through years leaves m_pickYear alone until a cell is chosen, so switching back with
    // toggleMode keeps the earlier year.
    if (m_yearMode)
        m_firstYear -= 12;
    else
        --m_pickYear;
}

void MonthPicker::stepForward()
{
    if (m_yearMode)
        m_firstYear += 12;
    else
        ++m_pickYear;
}

std::array<MonthPicker::Cell, 12> MonthPicker::cells() const
{
    std::array<Cell, 12> cells;
    for (int i = 0; i < 12; ++i) {
        Cell &cell = cells[std::size_t(i)];
        if (m_yearMode) {
            cell.value = m_firstYear + i;
            cell.label = std::to_string(cell.value);
            cell.highlighted = cell.value == m_pickYear;
        } else {
            cell.value = i + 1;
            cell.label = std::to_string(cell.value) + "월";
            // The month is marked only while its own year is offered; otherwise the same month
            // would light up in every year.
            cell.highlighted =
                m_pickYear == m_focusedMonth.year && cell.value == m_focusedMonth.month;
        }
    }
    return cells;
}

// An empty result means either an index out of range or a year just picked. On the page from 2016,
// cell 3 picks 2019 and returns nothing; cell 4 then returns 2019-05-01.
std::optional<LocalDate> MonthPicker::choose(std::size_t cellIndex)
{
    if (cellIndex >= 12)
        return std::nullopt;
    const int i = int(cellIndex);
    if (m_yearMode) {
        m_pickYear = m_firstYear + i;
        m_yearMode = false;
        return std::nullopt;
    }
    return LocalDate{m_pickYear, i + 1, 1};
}

void ScheduleForm::setEndTime(TimeOfDay time)
{
    if (m_startTime)
        m_endTime = time;
}

void ScheduleForm::clearStartTime()
{
    m_startTime.reset();
    m_endTime.reset();
}

void ScheduleForm::setColorIndex(std::int64_t index)
{
    if (index >= 0 && index < std::int64_t(calendarPalette.size()))
        m_colorIndex = index;
}

void ScheduleForm::toggleReminder(std::int64_t minutes)
{
    // erase returns how many entries it removed, so 0 means the reminder was off and must be
    // switched on.
    if (!m_reminderMinutes.erase(minutes))
        m_reminderMinutes.insert(minutes);
}

TimeOfDay ScheduleForm::endPickerStart(TimeOfDay now) const
{
    return m_endTime ? *m_endTime : m_startTime ? *m_startTime : now;
}

std::string uniqueScheduleId(std::int64_t epochMillis, const std::vector<CalendarSchedule> &sameDay)
{
    // If the day already holds ids 1000 and 1001, starting at 1000 yields 1002.
    std::string id = std::to_string(epochMillis);
    // Each step passes at least one taken id, so this ends within sameDay.size() + 1 tries.
    while (std::any_of(sameDay.begin(), sameDay.end(),
                       [&id](const CalendarSchedule &s) { return s.id == id; }))
        id = std::to_string(++epochMillis);
    return id;
}

ScheduleForm ScheduleForm::of(const CalendarSchedule &schedule)
{
    ScheduleForm form;
    form.title = schedule.title;
    // The start must be set first because setEndTime drops an end without one; a schedule holding
    // only an end loads with neither.
    if (schedule.startTime) {
        form.setStartTime(*schedule.startTime);
        if (schedule.endTime)
            form.setEndTime(*schedule.endTime);
    }
    // An index outside the palette is ignored, leaving the form at 0.
    form.setColorIndex(schedule.colorIndex);
    // Toggling a repeated value would switch it off again, so a list of 10, 10 needs the contains
    // check to keep 10.
    for (const std::int64_t minutes : schedule.reminderMinutes)
        if (!form.m_reminderMinutes.contains(minutes))
            form.toggleReminder(minutes);
    return form;
}

std::optional<CalendarSchedule> buildSchedule(const ScheduleForm &form, std::int64_t epochMillis,
                                              const std::vector<CalendarSchedule> &sameDay)
{
    return editedSchedule(form, uniqueScheduleId(epochMillis, sameDay));
}

std::optional<CalendarSchedule> editedSchedule(const ScheduleForm &form, std::string id)
{
    // This is a view into form.title, copied below so that the schedule owns its text.
    const std::string_view title = trimWhitespace(form.title);
    if (title.empty())
        return std::nullopt;
    CalendarSchedule s;
    s.id = std::move(id);
    s.title = std::string(title);
    s.startTime = form.startTime();
    // The form never holds an end without a start; a schedule does not either.
    s.endTime = form.startTime() ? form.endTime() : std::nullopt;
    s.colorIndex = form.colorIndex();
    // A std::set iterates in ascending order.
    s.reminderMinutes.assign(form.reminderMinutes().begin(), form.reminderMinutes().end());
    return s;
}

std::string scheduleTimeText(const CalendarSchedule &schedule)
{
    // An end without a start also shows nothing.
    if (!schedule.startTime)
        return {};
    if (!schedule.endTime)
        return _formatTime(*schedule.startTime);
    return _formatTime(*schedule.startTime) + " - " + _formatTime(*schedule.endTime);
}

std::string deleteConfirmationText(std::string_view title)
{
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    std::string text = "\"";
    text.append(title).append("\" 일정을 삭제할까요?");
    return text;
}

} // namespace kivora
