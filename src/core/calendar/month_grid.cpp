/*
 * Lays out a month as whole weeks with each day's schedules, and tracks which month and day are on
 * screen. The grid is built afresh from the focused month, today and the schedule table:
 * schedulesOn looks a date up by its key, and readSchedules turns the stored JSON into schedules.
 * CalendarViewState holds no schedules; it keeps its focused month as the first of a month, and
 * its comparisons rely on that.
 */
#include "calendar/month_grid.h"

#include "json/format_error.h"

namespace kivora {

std::vector<CalendarCell> _buildCells(LocalDate focusedMonth, LocalDate today,
                                      const ScheduleTable &schedules)
{
    const LocalDate first = firstOfMonth(focusedMonth);
    const LocalDate previous = firstOfMonth(first, -1);
    const LocalDate next = firstOfMonth(first, 1);
    const int monthDays = daysInMonth(first.year, first.month);
    const int daysBefore = daysInMonth(previous.year, previous.month);
    const int leading = isoWeekday(first) % 7; // Sunday = 0
    // Adding 6 rounds up to whole weeks: a 31-day month that starts on a Wednesday has leading 3,
    // so (3 + 31 + 6) / 7 = 5 rows.
    const int rows = (leading + monthDays + 6) / 7;

    std::vector<CalendarCell> cells(std::size_t(rows) * 7);
    for (int i = 0; i < rows * 7; ++i) {
        CalendarCell &cell = cells[std::size_t(i)];
        const int n = i - leading + 1;
        // In that example cell 0 has n = -2, which after a 30-day month is day 28.
        if (n < 1)
            cell.date = {previous.year, previous.month, daysBefore + n};
        else if (n > monthDays)
            cell.date = {next.year, next.month, n - monthDays};
        else
            cell.date = {first.year, first.month, n};

        // The grid's first cell names its month, and so does every 1st after it.
        if (i == 0 || cell.date.day == 1) {
            cell.monthText = std::to_string(cell.date.month) + "월";
            cell.dayText = std::to_string(cell.date.day);
        } else {
            cell.dayText = std::to_string(cell.date.day);
            if (cell.date.day < 10)
                cell.dayText.insert(0, 1, '0');
        }
        cell.isCurrentMonth = cell.date.year == first.year && cell.date.month == first.month;
        cell.isToday = cell.date == today;
        cell.schedules = schedulesOn(schedules, cell.date);
    }
    return cells;
}

std::vector<CalendarSchedule> readSchedules(const std::vector<json::RawText> &entries)
{
    std::vector<CalendarSchedule> result;
    result.reserve(entries.size());
    for (const json::RawText &entry : entries) {
        try {
            // Just FormatError is swallowed; another exception still reaches the caller.
            result.push_back(CalendarSchedule::fromJsonText(entry.text()));
        } catch (const json::FormatError &) {
            // Not a schedule: skipped, see the header.
        }
    }
    return result;
}

std::vector<CalendarSchedule> schedulesOn(const ScheduleTable &schedules, LocalDate date)
{
    const std::vector<json::RawText> *entries = schedules.find(_dateKey(date));
    return entries ? readSchedules(*entries) : std::vector<CalendarSchedule>{};
}

std::optional<std::string> moreSchedulesText(std::size_t count)
{
    if (count <= visibleScheduleChips)
        return std::nullopt;
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    std::string text = "+";
    text.append(std::to_string(count - visibleScheduleChips)).append(" 더보기");
    return text;
}

void CalendarViewState::goToToday(LocalDate today)
{
    m_focusedMonth = firstOfMonth(today);
    m_selectedDate.reset();
}

void CalendarViewState::moveSelection(int days, LocalDate today)
{
    if (!m_selectedDate) {
        const bool todayShown = firstOfMonth(today) == m_focusedMonth;
        m_selectedDate = todayShown ? today : m_focusedMonth;
        return;
    }
    // From 31 March, one day on selects 1 April and moves the view to April. The view also returns
    // to the selection if the month was changed since the day was picked.
    m_selectedDate = addDays(*m_selectedDate, days);
    if (firstOfMonth(*m_selectedDate) != m_focusedMonth)
        m_focusedMonth = firstOfMonth(*m_selectedDate);
}

bool CalendarViewState::tapDay(LocalDate day)
{
    if (m_selectedDate == day)
        return true;
    // Picking a neighbouring month's day leaves the month on screen as it is.
    m_selectedDate = day;
    return false;
}

} // namespace kivora
