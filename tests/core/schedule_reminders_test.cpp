/*
 * Drives ScheduleReminders with a fake clock and a hand-stepped scheduler, so days of waiting pass
 * at once and each reminder can be pinned to its minute. Tests put schedules into the table as
 * JSON text, start the reminders and advance the scheduler; the callback records what fires in a
 * shared list that the tests compare. Edits made after the start are followed by
 * schedulesChanged(). The last test checks the reminder's wording by itself, without clock or
 * table.
 */
#include "calendar/schedule_reminders.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

using namespace kivora;
using namespace kivora::testing;
using namespace std::chrono_literals;

namespace {

json::RawText scheduleText(std::string id, std::string title, std::optional<TimeOfDay> start,
                           std::vector<std::int64_t> reminders)
{
    CalendarSchedule s;
    s.id = std::move(id);
    s.title = std::move(title);
    s.startTime = start;
    s.reminderMinutes = std::move(reminders);
    return json::RawText(s.toJsonText());
}

// The clock starts on 7 March 2025 at 09:05.
struct Reminders : ::testing::Test {
    FakeClock clock{fromFields({2025, 3, 7, 9, 5, 0, 0})};
    // Holds on to the clock above, so it has to be declared after it: members are built in this
    // order.
    ManualScheduler scheduler{clock};
    ScheduleTable table;
    std::vector<std::string> shown; // "title minutes@HH:MM"

    std::unique_ptr<ScheduleReminders> start()
    {
        // The callback captures the fixture, so the returned object must not outlive it; the tests
        // keep it in a local.
        return std::make_unique<ScheduleReminders>(
            table, clock, scheduler, [this](const DueReminder &r) {
                // The time comes from the clock at the moment of the call, not from the reminder,
                // so a late or early firing changes the recorded text.
                const DateTimeFields f = toFields(clock.now());
                shown.push_back(r.title + " " + std::to_string(r.minutesBefore) + "@" +
                                _formatTime({f.hour, f.minute}));
            });
    }
    // Changes only the table. Once reminders are running, the caller has to announce the edit
    // itself.
    void add(const std::string &key, json::RawText entry)
    {
        if (auto *day = table.find(key))
            day->push_back(std::move(entry));
        else
            table.insertOrAssign(key, {std::move(entry)});
    }
};

TEST_F(Reminders, EachFiresOnceAtItsTimeAndNeverLate)
{
    // 09:00 passed before the program started; 09:50 and the next day's 10:00 - 1 day are ahead.
    add("2025-03-07", scheduleText("1", "회의", TimeOfDay{10, 0}, {10, 60}));
    add("2025-03-08", scheduleText("2", "출장", TimeOfDay{10, 0}, {1440}));
    // Without a start time there is nothing to count the 10 minutes back from, so this entry never
    // shows.
    add("2025-03-07", scheduleText("3", "종일", std::nullopt, {10}));
    const auto reminders = start();

    // 09:05 + 44 min = 09:49, one minute short of the first reminder.
    scheduler.advance(44min);
    EXPECT_TRUE(shown.empty());
    scheduler.advance(1min);
    EXPECT_EQ(shown, (std::vector<std::string>{"회의 10@09:50"}));
    scheduler.advance(10min);
    EXPECT_EQ(shown, (std::vector<std::string>{"회의 10@09:50", "출장 1440@10:00"}));
    scheduler.advance(48h);
    EXPECT_EQ(shown.size(), 2u) << "every reminder is shown once";
}

TEST_F(Reminders, FollowTheTableAsItChanges)
{
    const auto reminders = start();
    EXPECT_FALSE(reminders->nextDue());

    // Added with one reminder already past (08:30) and one ahead (09:30).
    add("2025-03-07", scheduleText("1", "점심", TimeOfDay{9, 40}, {70, 10}));
    reminders->schedulesChanged();
    ASSERT_TRUE(reminders->nextDue());
    EXPECT_EQ(*reminders->nextDue(), fromFields({2025, 3, 7, 9, 30, 0, 0}));

    // Deleted before it is due: nothing shows.
    table.insertOrAssign("2025-03-07", {});
    reminders->schedulesChanged();
    scheduler.advance(1h);
    EXPECT_TRUE(shown.empty());

    // Far ahead: found once its day comes within the look-ahead, with no change to wake it.
    add("2025-03-20", scheduleText("2", "발표", TimeOfDay{8, 0}, {1440}));
    reminders->schedulesChanged();
    // The clock stood at 10:05 on 7 March; 285 h is 11 days and 21 h, giving 07:05 on the 19th,
    // and 54 min more gives 07:59.
    scheduler.advance(285h + 54min); // to 19 March, 07:59
    EXPECT_TRUE(shown.empty());
    scheduler.advance(1min);
    EXPECT_EQ(shown, (std::vector<std::string>{"발표 1440@08:00"}));
}

TEST_F(Reminders, ImportedOddValuesRemindOfNothing)
{
    add("2025-03-07",
        json::RawText(
            R"({"id":"1","title":"bad","startTime":{"hour":25,"minute":0},"reminderMinutes":[10]})"));
    // Taken literally, -10 would mean 09:40, ten minutes after the start and inside the two hours
    // run below, so its absence shows that it is rejected.
    add("2025-03-07", scheduleText("2", "negative", TimeOfDay{9, 30}, {-10}));
    add("2025-03-07", json::RawText(R"({"id":"3"})"));
    add("2025-03-07", scheduleText("4", "ok", TimeOfDay{9, 30}, {10, 10}));
    const auto reminders = start();
    scheduler.advance(2h);
    EXPECT_EQ(shown, (std::vector<std::string>{"ok 10@09:20"})) << "a repeated offset shows once";
}

TEST(ReminderText, NamesTheStartAndTheLead)
{
    const struct {
        std::int64_t minutes;
        const char *text;
    } cases[] = {
        {10, "09:30 시작 · 10분 전"}, {60, "09:30 시작 · 1시간 전"},  {1440, "09:30 시작 · 1일 전"},
        {0, "09:30 시작 · 지금"},     {120, "09:30 시작 · 2시간 전"}, {2880, "09:30 시작 · 2일 전"},
        {45, "09:30 시작 · 45분 전"},
    };
    // Whole hours and days use the larger unit, so 120 reads as 2 hours and 2880 as 2 days, while
    // 45 stays in minutes and 0 reads as "now".
    for (const auto &c : cases) {
        DueReminder r;
        r.start = {9, 30};
        r.minutesBefore = c.minutes;
        EXPECT_EQ(reminderText(r), c.text) << c.minutes;
    }
}

} // namespace
