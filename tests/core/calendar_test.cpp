/*
 * Exercises the calendar from its date arithmetic up to the saved workspace. Dates become text
 * keys such as "2025-03-07", the schedule table is looked up by those keys, and the month grid
 * joins the two into cells. The view state, month picker and schedule form are plain values driven
 * by direct calls, so their tests check the state after each call. The last group runs add, update
 * and delete through a provider built on fakes, where a save appears only once the fake scheduler
 * has been moved on. Entries that cannot be read as schedules are skipped when shown but stay in
 * the stored list.
 */
#include "calendar/calendar_dates.h"
#include "calendar/month_grid.h"
#include "providers/workspace_provider.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "json/canonical.h"
#include "json/reader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kivora;
using namespace kivora::testing;
using namespace std::chrono_literals;

namespace {

// Dates are compared as their keys, so a failed expectation prints a readable date.
std::string show(LocalDate d)
{
    return _dateKey(d);
}

// A second way to step a day, used to check the grid against. The last day of a month goes through
// firstOfMonth, so 2025-12-31 gives 2026-01-01.
LocalDate nextDay(LocalDate d)
{
    return d.day < daysInMonth(d.year, d.month) ? LocalDate{d.year, d.month, d.day + 1}
                                                : firstOfMonth(d, 1);
}

// A cell as "month/day text", e.g. "2월 23" or "02".
std::string label(const CalendarCell &c)
{
    // The day text is "02" in a cell without a month text but "1" in one with it, so the two parts
    // are joined as they come and not padded here.
    return c.monthText ? *c.monthText + " " + c.dayText : c.dayText;
}

TEST(CalendarDates, KeysAndTexts)
{
    EXPECT_EQ(_dateKey({2025, 3, 7}), "2025-03-07");
    // The year is not padded to four digits. Keys of years before 1000 therefore do not sort as
    // text beside later ones.
    EXPECT_EQ(_dateKey({987, 12, 31}), "987-12-31");
    EXPECT_EQ(_formatDate({2025, 3, 5}), "2025년 3월 5일 (수)");
    EXPECT_EQ(_formatDate({2025, 6, 1}), "2025년 6월 1일 (일)");
    EXPECT_EQ(_formatDate({2024, 2, 29}), "2024년 2월 29일 (목)");
    EXPECT_EQ(_formatTime({9, 5}), "09:05");
    EXPECT_EQ(_formatTime({18, 30}), "18:30");
    EXPECT_EQ(_formatTime({0, 0}), "00:00");
    EXPECT_EQ(monthTitle({2025, 3, 1}), "2025 3월");
    EXPECT_EQ(deleteConfirmationText("회의"), "\"회의\" 일정을 삭제할까요?");
}

TEST(CalendarDates, CivilArithmetic)
{
    // The four February cases cover the Gregorian rule: 2024 divides by 4, 1900 by 100 but not by
    // 400, and 2000 by 400.
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2025, 2), 28);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2025, 4), 30);
    // Weekdays run from 1 for Monday to 7 for Sunday, and 1 January 1970 was a Thursday.
    EXPECT_EQ(isoWeekday({1970, 1, 1}), 4);
    EXPECT_EQ(isoWeekday({2025, 3, 1}), 6);
    EXPECT_EQ(isoWeekday({2026, 2, 1}), 7);
    // Three days before 1970-01-01, where a day count from that date is negative. The weekday must
    // still land in 1 to 7.
    EXPECT_EQ(isoWeekday({1969, 12, 29}), 1);
    EXPECT_EQ(isoWeekday({2000, 3, 1}), 3);

    // Month steps cross the year in both directions.
    EXPECT_EQ(show(firstOfMonth({2025, 12, 31}, 1)), "2026-01-01");
    EXPECT_EQ(show(firstOfMonth({2025, 1, 15}, -1)), "2024-12-01");
    // Counted in months, March 2025 is 2025 * 12 + 2 = 24302. Less 27 that is 24275 = 2022 * 12 +
    // 11, which is December 2022. The day of the month is dropped.
    EXPECT_EQ(show(firstOfMonth({2025, 3, 15}, -27)), "2022-12-01");

    // The last instant before midnight still belongs to the 7th: the time of day is cut off, not
    // rounded.
    FakeClock clock(fromFields({2025, 3, 7, 23, 59, 59, 999999}));
    EXPECT_EQ(show(today(clock)), "2025-03-07");
}

// Each row gives a month and the grid expected for it. The checks on size, both ends and
// day-by-day succession together fix every date in the grid, and the labels are then sampled.
TEST(MonthGrid, WholeWeeksFromSundayWithNeighbouringDays)
{
    struct Case {
        // Any day of the month will do, as the row with 14 February 2026 shows.
        LocalDate month;
        // March 2025 starts on a Saturday, so six days of February lead it. 6 + 31 = 37 days need
        // six weeks, or 42 cells, which leaves five days of April at the end.
        std::size_t weeks;
        std::string first, last;
        // The samples show the month's name on the first cell of the grid and on the first day of
        // a month. Other days have the number alone, in two digits.
        std::vector<std::pair<std::string, std::string>> labels; // date key -> label
    } cases[] = {
        // 1 March 2025 is a Saturday.
        {{2025, 3, 1},
         6,
         "2025-02-23",
         "2025-04-05",
         {{"2025-02-23", "2월 23"},
          {"2025-02-24", "24"},
          {"2025-03-01", "3월 1"},
          {"2025-03-02", "02"},
          {"2025-03-31", "31"},
          {"2025-04-01", "4월 1"},
          {"2025-04-02", "02"}}},
        // 1 February 2026 is a Sunday and the month has 28 days: nothing else fits.
        {{2026, 2, 14}, 4, "2026-02-01", "2026-02-28", {{"2026-02-01", "2월 1"}}},
        // Ends on a Saturday: no trailing days.
        {{2025, 5, 1}, 5, "2025-04-27", "2025-05-31", {{"2025-04-27", "4월 27"}}},
        // Leap February; leading days of the previous year.
        {{2024, 2, 1}, 5, "2024-01-28", "2024-03-02", {{"2024-03-01", "3월 1"}}},
        {{2025, 1, 1}, 5, "2024-12-29", "2025-02-01", {{"2024-12-29", "12월 29"}}},
        {{2025, 12, 1}, 5, "2025-11-30", "2026-01-03", {{"2026-01-01", "1월 1"}}},
    };
    // The table is empty and the date passed as today, 1 January 2000, is in none of the grids, so
    // only the layout is tested here.
    const ScheduleTable none;
    for (const Case &c : cases) {
        const auto cells = _buildCells(c.month, {2000, 1, 1}, none);
        SCOPED_TRACE(show(c.month));
        // Fatal on a mismatch, because front() and back() below need a list that is not empty.
        ASSERT_EQ(cells.size(), c.weeks * 7);
        EXPECT_EQ(show(cells.front().date), c.first);
        EXPECT_EQ(show(cells.back().date), c.last);
        // 7 is Sunday. With a size that is a multiple of seven and no gaps, each row of the grid
        // then runs from Sunday to Saturday.
        EXPECT_EQ(isoWeekday(cells.front().date), 7);
        // Starts at 1 because each cell is compared with the one before it.
        for (std::size_t i = 1; i < cells.size(); ++i)
            EXPECT_EQ(show(cells[i].date), show(nextDay(cells[i - 1].date))) << i;
        for (const auto &[key, text] : c.labels) {
            auto it = std::find_if(cells.begin(), cells.end(), [&](const CalendarCell &cell) {
                return show(cell.date) == key;
            });
            // Fatal, since the next check dereferences the iterator.
            ASSERT_NE(it, cells.end()) << key;
            EXPECT_EQ(label(*it), text) << key;
        }
        // Comparing month numbers is enough: a grid of at most six weeks cannot reach the same
        // month of another year.
        for (const CalendarCell &cell : cells)
            EXPECT_EQ(cell.isCurrentMonth, cell.date.month == c.month.month);
    }
}

TEST(MonthGrid, MarksTodayAndReadsEachDaysSchedules)
{
    ScheduleTable table;
    std::vector<json::RawText> five;
    // Ids and titles carry the position, so the checks below can tell that the stored order is
    // kept.
    for (int i = 0; i < 5; ++i) {
        CalendarSchedule s;
        s.id = std::to_string(i);
        s.title = "일정 " + std::to_string(i);
        five.emplace_back(s.toJsonText());
    }
    const json::RawText broken(R"({"id":"x"})"); // from an imported file: no title
    // The entry without a title stands between two good ones. Three stored entries must give two
    // schedules, with id "1" moving up to index 1.
    std::vector<json::RawText> two = {five[0], broken, five[1]};
    table.insertOrAssign("2025-03-07", five);
    // 1 April is a trailing day in the grid of March, so days outside the shown month must have
    // their schedules read too.
    table.insertOrAssign("2025-04-01", two);

    const auto cells = _buildCells({2025, 3, 1}, {2025, 3, 7}, table);
    int todays = 0;
    for (const CalendarCell &cell : cells) {
        // Adds 0 or 1 per cell. The total checked after the loop proves that no second cell is
        // marked.
        todays += cell.isToday;
        const std::string key = show(cell.date);
        const std::size_t expected = key == "2025-03-07" ? 5 : key == "2025-04-01" ? 2 : 0;
        EXPECT_EQ(cell.schedules.size(), expected) << key;
        if (key == "2025-03-07") {
            EXPECT_TRUE(cell.isToday);
            EXPECT_EQ(cell.schedules[4].title, "일정 4");
        }
        if (key == "2025-04-01") {
            EXPECT_EQ(cell.schedules[1].id, "1");
        }
    }
    EXPECT_EQ(todays, 1);
    // Two schedules are taken as shown and the rest are counted: 5 - 2 = 3. With two or fewer
    // there is nothing more to announce, so no text is returned.
    EXPECT_EQ(moreSchedulesText(5), "+3 더보기");
    EXPECT_EQ(moreSchedulesText(3), "+1 더보기");
    EXPECT_EQ(moreSchedulesText(2), std::nullopt);
    EXPECT_EQ(moreSchedulesText(0), std::nullopt);
}

TEST(CalendarView, ToolbarAndDayClicks)
{
    CalendarViewState view({2025, 12, 17});
    EXPECT_EQ(show(view.focusedMonth()), "2025-12-01");
    // From December the step must carry into the next year.
    view.nextMonth();
    EXPECT_EQ(monthTitle(view.focusedMonth()), "2026 1월");

    // The tapped day is in December while January is the focused month, so a day of a neighbouring
    // month can be selected as well.
    EXPECT_FALSE(view.tapDay({2025, 12, 30})) << "a first click only selects";
    EXPECT_TRUE(view.tapDay({2025, 12, 30})) << "a second click opens the day";
    EXPECT_FALSE(view.tapDay({2026, 1, 2})) << "another day moves the selection";
    EXPECT_EQ(show(*view.selectedDate()), "2026-01-02");
    // Two steps back from January 2026 reach November 2025, which leaves the selected 2 January
    // outside the shown month.
    view.previousMonth();
    view.previousMonth();
    EXPECT_EQ(monthTitle(view.focusedMonth()), "2025 11월");
    EXPECT_TRUE(view.selectedDate()) << "month steps keep the selection";

    // Returns to the month of the given day and clears the selection; today itself is not
    // selected.
    view.goToToday({2025, 12, 17});
    EXPECT_EQ(show(view.focusedMonth()), "2025-12-01");
    EXPECT_FALSE(view.selectedDate());
}

TEST(CalendarView, ArrowKeysMoveTheSelectionAndTheMonthFollows)
{
    CalendarViewState view({2025, 12, 17});
    // With nothing selected the step of 1 is not applied: the key only picks a starting day, here
    // today, because its month is the focused one.
    view.moveSelection(1, {2025, 12, 17});
    EXPECT_EQ(show(*view.selectedDate()), "2025-12-17") << "the first key selects today";
    // Up and down keys are steps of seven days: 17 + 7 + 7 = 31.
    view.moveSelection(7, {2025, 12, 17});
    view.moveSelection(7, {2025, 12, 17});
    EXPECT_EQ(show(*view.selectedDate()), "2025-12-31");
    // The step leaves December, and the focused month must go with the selection or the selected
    // day could be out of sight.
    view.moveSelection(1, {2025, 12, 17});
    EXPECT_EQ(show(*view.selectedDate()), "2026-01-01");
    EXPECT_EQ(monthTitle(view.focusedMonth()), "2026 1월");
    view.moveSelection(-1, {2025, 12, 17});
    EXPECT_EQ(monthTitle(view.focusedMonth()), "2025 12월");

    CalendarViewState other({2024, 2, 10});
    other.nextMonth();
    // March is focused and today is 10 February, so the starting day is 1 March and the step of -7
    // is again not applied.
    other.moveSelection(-7, {2024, 2, 10});
    EXPECT_EQ(show(*other.selectedDate()), "2024-03-01") << "today is not shown: the 1st is";
    // One day before 1 March 2024 is the 29th, as the year is a leap year.
    other.moveSelection(-1, {2024, 2, 10});
    EXPECT_EQ(show(*other.selectedDate()), "2024-02-29");
}

TEST(CalendarMonthPicker, MonthAndYearModes)
{
    MonthPicker picker({2025, 3, 1});
    EXPECT_EQ(picker.headerText(), "2025년");
    auto cells = picker.cells();
    EXPECT_EQ(cells[0].label, "1월");
    EXPECT_EQ(cells[11].label, "12월");
    // Cells are indexed from 0, so March is cell 2.
    EXPECT_TRUE(cells[2].highlighted);
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](auto &c) { return c.highlighted; }), 1);

    // In month mode a step is one year; in year mode it is a page of twelve years.
    picker.stepBack();
    EXPECT_EQ(picker.headerText(), "2024년");
    cells = picker.cells();
    EXPECT_TRUE(std::none_of(cells.begin(), cells.end(), [](auto &c) { return c.highlighted; }))
        << "the shown month is only highlighted in its own year";
    picker.stepForward();

    picker.toggleMode();
    // Pages start at years divisible by twelve: 2025 - 2025 % 12 = 2025 - 9 = 2016.
    EXPECT_EQ(picker.headerText(), "2016 – 2027");
    picker.stepBack();
    EXPECT_EQ(picker.headerText(), "2004 – 2015");
    cells = picker.cells();
    EXPECT_EQ(cells[0].label, "2004");
    EXPECT_TRUE(std::none_of(cells.begin(), cells.end(), [](auto &c) { return c.highlighted; }));
    // Cell 3 of the page from 2004 is 2007. Choosing it switches back to month mode with that
    // year, and only choosing a month then returns a date.
    EXPECT_EQ(picker.choose(3), std::nullopt) << "choosing a year keeps the picker open";
    EXPECT_FALSE(picker.yearMode());
    EXPECT_EQ(picker.headerText(), "2007년");
    // Cell 10 is November, returned as the first day of the month.
    EXPECT_EQ(show(*picker.choose(10)), "2007-11-01");

    // Both sides of a page boundary: 2016 opens its own page, while 2015 is the last year of the
    // page from 2004.
    EXPECT_EQ(MonthPicker({2016, 1, 1}).firstYear(), 2016);
    EXPECT_EQ(MonthPicker({2015, 1, 1}).firstYear(), 2004);
}

TEST(CalendarScheduleForm, BuildsTheStoredSchedule)
{
    ScheduleForm form;
    // Holds an ideographic space (U+3000) besides the ASCII ones, so trimming must know both kinds
    // for the title to count as blank.
    form.title = " \u3000 \t";
    EXPECT_EQ(buildSchedule(form, 1, {}), std::nullopt) << "a blank title adds nothing";

    form.title = "  주간 회의 ";
    form.setEndTime({10, 0});
    EXPECT_FALSE(form.endTime()) << "no end without a start";
    form.setStartTime({22, 0});
    form.setEndTime({7, 0}); // before the start: accepted
    form.setColorIndex(3);
    // Index 7 is refused and the earlier choice of 3 stays.
    form.setColorIndex(7);
    // Each call turns a reminder on or off. 30 is toggled twice and drops out, and the remaining
    // two come back in ascending order, not in the order of the clicks.
    form.toggleReminder(1440);
    form.toggleReminder(30);
    form.toggleReminder(10);
    form.toggleReminder(30);

    // The second argument is a time in milliseconds, and its decimal text becomes the id when no
    // schedule in the given list has it.
    const auto s = buildSchedule(form, 1741305902123, {});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->id, "1741305902123");
    EXPECT_EQ(s->title, "주간 회의");
    EXPECT_EQ(s->colorIndex, 3);
    EXPECT_EQ(s->reminderMinutes, (std::vector<std::int64_t>{10, 1440}));
    EXPECT_EQ(scheduleTimeText(*s), "22:00 - 07:00");

    // The picker opens at the end time if there is one, otherwise at the start time, and otherwise
    // at the time passed in. The next checks take these away one by one.
    EXPECT_EQ(form.endPickerStart({8, 8}), (TimeOfDay{7, 0}));
    form.clearEndTime();
    EXPECT_EQ(form.endPickerStart({8, 8}), (TimeOfDay{22, 0}));
    form.setEndTime({23, 0});
    form.clearStartTime();
    EXPECT_FALSE(form.endTime()) << "clearing the start clears the end";
    EXPECT_EQ(form.endPickerStart({8, 8}), (TimeOfDay{8, 8}));

    form.reset();
    EXPECT_EQ(form.colorIndex(), 0);
    EXPECT_TRUE(form.reminderMinutes().empty());
    EXPECT_TRUE(form.title.empty());
}

TEST(CalendarScheduleForm, TimeLineOfARow)
{
    CalendarSchedule s;
    EXPECT_EQ(scheduleTimeText(s), "");
    // The line grows with what is set: nothing, the start alone, then both.
    s.startTime = TimeOfDay{9, 0};
    EXPECT_EQ(scheduleTimeText(s), "09:00");
    s.endTime = TimeOfDay{10, 30};
    EXPECT_EQ(scheduleTimeText(s), "09:00 - 10:30");
    EXPECT_EQ(scheduleColor(2), 0xFFEB5757u);
    // Index 5 lies past the palette and -1 before it. Both fall back to the first colour instead
    // of reading outside the array.
    EXPECT_EQ(scheduleColor(5), calendarPalette[0]);
    EXPECT_EQ(scheduleColor(-1), calendarPalette[0]);
}

TEST(CalendarScheduleForm, IdsStayUniqueWithinADayMadeInOneMillisecond)
{
    ScheduleForm form;
    form.title = "회의";
    // Passed to each call before the new schedule is added, so the second and third calls see the
    // ids already taken.
    std::vector<CalendarSchedule> day;
    for (int i = 0; i < 3; ++i)
        day.push_back(*buildSchedule(form, 1741305902123, day));
    EXPECT_EQ(day[0].id, "1741305902123");
    EXPECT_EQ(day[1].id, "1741305902124");
    EXPECT_EQ(day[2].id, "1741305902125");

    // A later schedule may find an earlier one's successor taken: it steps past every taken id.
    day.erase(day.begin());
    EXPECT_EQ(uniqueScheduleId(1741305902123, day), "1741305902123");
    // 124 and 125 are both taken, so the id moves two steps on to 126.
    EXPECT_EQ(uniqueScheduleId(1741305902124, day), "1741305902126");
}

// Imported files may hold anything under a date key: the month, the dialog's list and the
// controller's delete must take it without failing.
TEST(CalendarImportedEntries, OnlyScheduleObjectsAreShownAndColoursFallBack)
{
    const std::vector<std::string> stored = {
        R"({"id":"1","title":"a","startTime":null,"endTime":null,"colorIndex":9,"reminderMinutes":[]})",
        R"(42)",
        R"("text")",
        R"([{"id":"x","title":"in an array"}])",
        R"({"id":"2"})",
        R"({"id":3,"title":"number id"})",
        R"({"id":"4","title":"bad time","startTime":{"hour":"nine"}})",
        R"({"id":"5","title":"bad reminders","reminderMinutes":["soon"]})",
        R"({"id":"6","title":"b","colorIndex":-3,"startTime":{"hour":99,"minute":75}})",
        R"(null)",
    };
    std::vector<json::RawText> entries;
    for (const std::string &text : stored)
        entries.emplace_back(text);
    // Two of the ten entries survive. An entry is dropped if its id or title is missing or not a
    // string, or if a time or reminder has the wrong type. Numbers of the right type but out of
    // range, such as hour 99 or colour -3, are kept as stored.
    const std::vector<CalendarSchedule> read = readSchedules(entries);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].title, "a");
    EXPECT_EQ(read[1].title, "b");
    EXPECT_EQ(scheduleColor(read[0].colorIndex), calendarPalette[0]);
    EXPECT_EQ(scheduleColor(read[1].colorIndex), calendarPalette[0]);
    EXPECT_EQ(scheduleTimeText(read[1]), "99:75") << "shown as stored, never a failure";

    // The same entries go through the month grid, which must arrive at the same two schedules as
    // the direct read.
    ScheduleTable table;
    table.insertOrAssign("2025-03-07", entries);
    const auto cells = _buildCells({2025, 3, 1}, {2025, 3, 7}, table);
    const auto day = std::find_if(cells.begin(), cells.end(), [](const CalendarCell &c) {
        return show(c.date) == "2025-03-07";
    });
    ASSERT_NE(day, cells.end());
    EXPECT_EQ(day->schedules.size(), 2u);
}

// The provider is built from the clock, scheduler, preferences and directory declared above it.
// Members are constructed in order of declaration and destroyed in reverse, so it has to stay
// below them.
struct CalendarOperations : ::testing::Test {
    FakeClock clock;
    ManualScheduler scheduler{clock};
    MemoryPreferencesStore prefs;
    TempDir dir;
    WorkspaceProvider provider{WorkspaceProvider::Services{prefs, clock, scheduler, dir.path()}};
    int notifications = 0;

    void SetUp() override
    {
        // Initialised before the listener is added, so whatever loading reports is not counted.
        provider.initialize();
        provider.addListener([this](const WorkspaceChanges &) { ++notifications; });
    }
    static CalendarSchedule schedule(std::string id, std::string title)
    {
        return {.id = std::move(id), .title = std::move(title)};
    }
    // A day without an entry in the table and a day with an empty list both give an empty result.
    // Tests that care about the difference look at the store or the saved text.
    std::vector<std::string> titlesOn(const std::string &key)
    {
        std::vector<std::string> titles;
        if (auto *entries = provider.store().calendarSchedules.find(key))
            for (const CalendarSchedule &s : readSchedules(*entries))
                titles.push_back(s.title);
        return titles;
    }
    std::string saved()
    {
        // Saving is delayed, so the time has to pass first and the posted work run after it. The
        // result is empty if nothing was stored.
        scheduler.advance(WorkspaceProvider::autoSaveDelay);
        scheduler.runPosted();
        return prefs.value("kivora_workspace").value_or("");
    }
};

TEST_F(CalendarOperations, AddAppendsInOrderAndSaves)
{
    provider.addCalendarSchedule("2025-03-07", schedule("1", "아침"));
    provider.addCalendarSchedule("2025-03-08", schedule("2", "다른 날"));
    provider.addCalendarSchedule("2025-03-07", schedule("3", "저녁"));
    EXPECT_EQ(titlesOn("2025-03-07"), (std::vector<std::string>{"아침", "저녁"}));
    EXPECT_EQ(notifications, 3);
    // The text is matched from the day's key into its first schedule, which shows that the later
    // one was added behind it.
    EXPECT_NE(saved().find(R"("2025-03-07":[{"id":"1","title":"아침")"), std::string::npos);
}

TEST_F(CalendarOperations, DeleteKeepsTheDayEvenWhenItsListEmpties)
{
    provider.addCalendarSchedule("2025-03-07", schedule("1", "a"));
    provider.addCalendarSchedule("2025-03-07", schedule("2", "b"));
    // Shares its id with the first schedule: one delete must remove both.
    provider.addCalendarSchedule("2025-03-07", schedule("1", "a again"));
    notifications = 0;

    // No schedule has this id, so the list stays at three, yet the call still notifies.
    provider.deleteCalendarSchedule("2025-03-07", "9");
    EXPECT_EQ(titlesOn("2025-03-07").size(), 3u);
    provider.deleteCalendarSchedule("2025-03-07", "1");
    EXPECT_EQ(titlesOn("2025-03-07"), (std::vector<std::string>{"b"}));
    provider.deleteCalendarSchedule("2025-03-07", "2");
    provider.deleteCalendarSchedule("2025-04-01", "2"); // a day without schedules
    // One notification for each of the four deletes, including the two that found nothing to
    // remove.
    EXPECT_EQ(notifications, 4);

    const std::string text = saved();
    EXPECT_NE(text.find(R"("2025-03-07":[])"), std::string::npos);
    // Deleting on a day that had no list leaves an empty one there, and it is saved.
    EXPECT_NE(text.find(R"("2025-04-01":[])"), std::string::npos);
}

// An edited schedule keeps its place in the day and the keys other programs gave it (an
// imported event's UID); a schedule the day does not hold is left alone.
TEST_F(CalendarOperations, AnEditReplacesTheScheduleInItsPlace)
{
    // Works on a copy of the store, which then replaces the provider's whole workspace.
    WorkspaceStore store = provider.store();
    store.calendarSchedules.insertOrAssign(
        "2025-03-07", {json::RawText(R"({"id":"1","title":"a"})"),
                       json::RawText(R"({"id":"2","title":"b","uid":"x@y","colorIndex":1})"),
                       json::RawText(R"({"id":"3","title":"c"})")});
    provider.replaceWorkspace(std::move(store));
    CalendarSchedule edited = schedule("2", "바뀐 제목");
    edited.startTime = TimeOfDay{9, 30};
    provider.updateCalendarSchedule("2025-03-07", edited);
    EXPECT_EQ(titlesOn("2025-03-07"), (std::vector<std::string>{"a", "바뀐 제목", "c"}));
    // Looked up after the update, so it refers to the list now in the store.
    const auto &day = *provider.store().calendarSchedules.find("2025-03-07");
    // The uid is not set by the edit. It survives because the edit is merged into the stored
    // object instead of replacing its text.
    EXPECT_EQ(json::compactStringMember(day[1].text(), "uid"), "x@y");
    EXPECT_EQ(CalendarSchedule::fromJsonText(day[1].text()), edited);

    notifications = 0;
    provider.updateCalendarSchedule("2025-03-07", schedule("9", "없음"));
    // The id exists, but on another day. Unlike a delete, an update must not create a list for a
    // day that has none.
    provider.updateCalendarSchedule("2025-03-08", edited);
    EXPECT_EQ(titlesOn("2025-03-07"), (std::vector<std::string>{"a", "바뀐 제목", "c"}));
    EXPECT_FALSE(provider.store().calendarSchedules.find("2025-03-08"));
}

TEST_F(CalendarOperations, DeletingBesideImportedEntriesKeepsThem)
{
    WorkspaceStore store = provider.store();
    // A bare number and an object without an id stand before the schedule to delete. Neither can
    // match an id, so both must be passed over and kept.
    store.calendarSchedules.insertOrAssign(
        "2025-03-07", {json::RawText("42"), json::RawText(R"({"title":"no id"})"),
                       json::RawText(R"({"id":"1","title":"a"})")});
    provider.replaceWorkspace(std::move(store));
    provider.deleteCalendarSchedule("2025-03-07", "1");
    const auto *entries = provider.store().calendarSchedules.find("2025-03-07");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    // Kept as its original text, not rewritten or dropped.
    EXPECT_EQ((*entries)[0].text(), "42");
}

} // namespace
