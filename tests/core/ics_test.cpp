// iCalendar out and in: each kind of schedule as other calendars expect it, and back.

#include "calendar/css_colors.h"
#include "calendar/ics.h"
#include "json/writer.h"

#include <gtest/gtest.h>

#include <libical/ical.h>

namespace kivora {
namespace {

// 2025-03-07 09:05 local time, the fake clock's "now".
const Timestamp now = fromFields({2025, 3, 7, 9, 5, 2, 0});

// Every schedule made here has the same id, so tests that compare imported schedules must copy the
// id over first, and two schedules on one date also share a UID.
CalendarSchedule schedule(std::string title, std::optional<TimeOfDay> start = {},
                          std::optional<TimeOfDay> end = {}, std::int64_t color = 0,
                          std::vector<std::int64_t> reminders = {})
{
    return {"1741305902123", std::move(title), start, end, color, std::move(reminders)};
}

// Groups the entries by date key, keeping their order within a day. The entries come back from a
// round trip in the order given only if those of one date stand together.
ScheduleTable tableOf(const std::vector<std::pair<std::string, CalendarSchedule>> &entries)
{
    ScheduleTable table;
    for (const auto &[key, s] : entries) {
        // Looked up afresh for each entry, because inserting another day may move the vectors. A
        // missing day is inserted empty; doing that for a day already there would replace what it
        // holds.
        std::vector<json::RawText> *day = table.find(key);
        if (!day)
            day = &table.insertOrAssign(key, {});
        // The table holds each schedule as JSON text, so the exporter has to parse it back, and
        // these tests cover that step too.
        day->emplace_back(s.toJsonText());
    }
    return table;
}

// Cuts out everything from the first event to the last for failure messages, leaving out the zone
// definition. The 10 is the length of "END:VEVENT". The text must hold an event, since substr
// throws when the start is npos.
std::string eventText(const std::string &ics)
{
    const std::size_t from = ics.find("BEGIN:VEVENT");
    return ics.substr(from, ics.rfind("END:VEVENT") + 10 - from);
}

// Each of the lines must occur somewhere in the export; their order and whatever else is written
// are not checked.
struct ExportCase {
    const char *name;
    CalendarSchedule schedule;
    std::vector<const char *> lines;
};

TEST(IcsExport, EachKindOfScheduleIsWrittenAsCalendarsExpect)
{
    // 22:00 to 06:00 has its end before its start, so DTEND moves on to the 8th. Reminders are
    // written in the largest whole unit: 60 minutes as PT1H and 1440 as P1D, not PT60M or PT1440M.
    const ExportCase cases[] = {
        {"all day", schedule("휴가"), {"DTSTART;VALUE=DATE:20250307", "SUMMARY:휴가"}},
        {"timed, in the workspace's zone",
         schedule("회의", TimeOfDay{9, 30}, TimeOfDay{10, 0}),
         {"DTSTART;TZID=Asia/Seoul:20250307T093000", "DTEND;TZID=Asia/Seoul:20250307T100000"}},
        {"an end before the start ends on the next day",
         schedule("야간 근무", TimeOfDay{22, 0}, TimeOfDay{6, 0}),
         {"DTSTART;TZID=Asia/Seoul:20250307T220000", "DTEND;TZID=Asia/Seoul:20250308T060000"}},
        {"every reminder",
         schedule("알림", TimeOfDay{9, 0}, {}, 0, {10, 30, 60, 1440}),
         {"TRIGGER:-PT10M", "TRIGGER:-PT30M", "TRIGGER:-PT1H", "TRIGGER:-P1D", "ACTION:DISPLAY"}},
        {"text characters are escaped",
         schedule("점심, 회의; 메모\\ 끝\n둘째"),
         {"SUMMARY:점심\\, 회의\\; 메모\\\\ 끝\\n둘째"}},
        {"a stable UID", schedule("x"), {"UID:1741305902123.2025-03-07@kivora"}},
    };
    for (const ExportCase &c : cases) {
        const std::string ics =
            schedulesToIcs(tableOf({{"2025-03-07", c.schedule}}), "Asia/Seoul", 0);
        // The CRLF added to each expected line pins its end, so a DTSTART followed by a stray Z or
        // more digits would not match.
        for (const char *line : c.lines)
            EXPECT_NE(ics.find(std::string(line) + "\r\n"), std::string::npos)
                << c.name << ": " << line << "\n"
                << eventText(ics);
    }
}

TEST(IcsExport, TheZoneIsDefinedInTheFileAndAnUnknownOneGivesLocalTimes)
{
    const ScheduleTable table = tableOf({{"2025-03-07", schedule("회의", TimeOfDay{9, 30})}});
    const std::string seoul = schedulesToIcs(table, "Asia/Seoul", 0);
    EXPECT_NE(seoul.find("BEGIN:VTIMEZONE\r\nTZID:Asia/Seoul\r\n"), std::string::npos);
    // A name shaped like a path counts as one more unknown zone. The export still succeeds: the
    // start keeps its wall-clock time and carries no TZID, as there is no definition it could
    // refer to.
    for (const char *zone : {"Nowhere/Land", "../../../../etc/passwd", ""}) {
        const std::string floating = schedulesToIcs(table, zone, 0);
        EXPECT_EQ(floating.find("VTIMEZONE"), std::string::npos) << zone;
        EXPECT_NE(floating.find("DTSTART:20250307T093000\r\n"), std::string::npos) << zone;
    }
}

// A schedule stores its colour as an index into the palette. The CSS name need not have exactly
// the palette's colour; it only has to lie nearer to that entry than to the others, so a new
// palette colour close to an old one can break this.
TEST(IcsColors, EveryColourGoesOutAsACssNameAndComesBackAsItself)
{
    for (std::size_t i = 0; i < calendarPalette.size(); ++i) {
        // The mask keeps the low 24 bits, the red, green and blue that a CSS colour value is made
        // of.
        const std::string_view name = nearestCssColorName(calendarPalette[i] & 0xFFFFFF);
        ASSERT_TRUE(cssColorValue(name)) << name;
        EXPECT_EQ(nearestCalendarColor(*cssColorValue(name)), std::int64_t(i)) << name;
    }
    // Names are matched whatever their case, and both spellings of grey are known.
    EXPECT_EQ(cssColorValue("RoyalBlue"), 0x4169E1u);
    EXPECT_EQ(cssColorValue("darkgrey"), cssColorValue("darkgray"));
    EXPECT_FALSE(cssColorValue("notacolor"));
}

TEST(IcsColors, RemindersGoToTheNearestChoice)
{
    // The choices are 10, 30, 60 and 1440. 45 lies midway between 30 and 60 and goes to the
    // smaller; 800 is past 750, the middle of 60 and 1440, so it goes up. Zero and negative
    // minutes, at or after the start, become 10.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 10},   {-30, 10},   {15, 10},
                                                           {25, 30},  {45, 30},    {50, 60},
                                                           {120, 60}, {800, 1440}, {10080, 1440}};
    for (const auto &[minutes, choice] : cases)
        EXPECT_EQ(nearestReminderMinutes(minutes), choice) << minutes;
}

// Covers two schedules on one date, an end past midnight, a start without an end, text that needs
// escaping and a leap day. The leap day stands last although it is the earliest, so sorting by
// date on the way out or in would fail the round trip.
std::vector<std::pair<std::string, CalendarSchedule>> everyKind()
{
    return {
        {"2025-03-07", schedule("휴가 🏖️")},
        {"2025-03-07", schedule("회의", TimeOfDay{9, 30}, TimeOfDay{10, 45}, 1, {10})},
        {"2025-03-08", schedule("야간", TimeOfDay{22, 0}, TimeOfDay{6, 0}, 2, {30, 60})},
        {"2025-12-31", schedule("시작만", TimeOfDay{23, 59}, {}, 3, {1440})},
        {"2024-02-29",
         schedule("윤일, 세미콜론; 역\\", TimeOfDay{0, 0}, {}, 4, {10, 30, 60, 1440})},
    };
}

// The leap day lies more than a year before now and still comes back: the window that bounds
// recurring events does not apply to single ones.
TEST(IcsRoundTrip, SchedulesComeBackAsTheyWereApartFromTheirIds)
{
    const auto entries = everyKind();
    const IcsImport back =
        icsToSchedules(schedulesToIcs(tableOf(entries), "Asia/Seoul", 0), "Asia/Seoul", now);
    ASSERT_EQ(back.schedules.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CalendarSchedule s = back.schedules[i].schedule;
        // The import gives schedules ids of its own, so the expected id is put in before the whole
        // records are compared.
        s.id = entries[i].second.id;
        EXPECT_EQ(back.schedules[i].dateKey, entries[i].first) << i;
        EXPECT_EQ(s, entries[i].second) << i;
        // The UID is built from the date and the old id, so that id can still be traced after the
        // import. The first two entries share a UID, yet both must come back, so the import may
        // not merge events by UID alone.
        EXPECT_EQ(back.schedules[i].uid, scheduleUid(entries[i].first, entries[i].second.id));
    }
}

TEST(IcsRoundTrip, TheLibraryReadsWhatWeWriteWithoutComplaint)
{
    const std::string ics = schedulesToIcs(tableOf(everyKind()), "Asia/Seoul", 1741305902000000);
    icalcomponent *parsed = icalparser_parse_string(ics.c_str());
    ASSERT_NE(parsed, nullptr);
    // The check records each broken rule as an error inside the component, and the count below
    // reads those, so it has to run first.
    icalrestriction_check(parsed);
    EXPECT_EQ(icalcomponent_count_errors(parsed), 0);
    // The _r form hands over a buffer that the caller must free, separately from the component.
    // The comparison is of the text, so the export must match the library's own line folding and
    // property order byte for byte.
    char *again = icalcomponent_as_ical_string_r(parsed);
    EXPECT_EQ(again, ics) << "printing what was read gives the same text";
    icalmemory_free_buffer(again);
    icalcomponent_free(parsed);
}

// The body must be whole lines, each ending in CRLF, or its last line would run into
// END:VCALENDAR.
std::string calendar(const std::string &body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

struct ImportCase {
    const char *name;
    std::string event;
    std::vector<std::pair<std::string, CalendarSchedule>> expected;
};

TEST(IcsImport, EventsBecomeSchedulesOnTheirLocalDate)
{
    // Summer time starts on the last Sunday of March and ends on the last Sunday of October, so 7
    // March falls under the STANDARD part, one hour ahead of UTC.
    const std::string berlin =
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\n"
        "DTSTART:19701025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\n"
        "TZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
        "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    const auto event = [](const std::string &lines) {
        return "BEGIN:VEVENT\r\nUID:u1\r\nSUMMARY:일정\r\n" + lines + "END:VEVENT\r\n";
    };
    // Seoul is nine hours ahead of UTC. 09:00 in Berlin is 08:00 UTC, so 17:00; 20:00 in New York
    // in July is midnight UTC, so 09:00 the next day, and 90 minutes later is 10:30. An all-day
    // DTEND is exclusive, so the 7th to the 8th is one day. The alarm 90 minutes before the end of
    // a one-hour event is 30 before its start. COUNT=4 includes the date taken out, so three
    // remain and none is added on the 31st.
    const ImportCase cases[] = {
        {"UTC time to Seoul, across midnight",
         event("DTSTART:20250307T160000Z\r\nDTEND:20250307T170000Z\r\n"),
         {{"2025-03-08", schedule("일정", TimeOfDay{1, 0}, TimeOfDay{2, 0})}}},
        {"another zone's time, its definition in the file",
         berlin + event("DTSTART;TZID=Europe/Berlin:20250307T090000\r\n"),
         {{"2025-03-07", schedule("일정", TimeOfDay{17, 0})}}},
        {"a zone the file does not define is the library's own",
         event("DTSTART;TZID=America/New_York:20250707T200000\r\nDURATION:PT90M\r\n"),
         {{"2025-07-08", schedule("일정", TimeOfDay{9, 0}, TimeOfDay{10, 30})}}},
        {"floating time stays as written",
         event("DTSTART:20250307T080000\r\n"),
         {{"2025-03-07", schedule("일정", TimeOfDay{8, 0})}}},
        {"all day",
         event("DTSTART;VALUE=DATE:20250307\r\nDTEND;VALUE=DATE:20250308\r\n"),
         {{"2025-03-07", schedule("일정")}}},
        {"reminders: relative, from the end, absolute, to the nearest choice",
         event("DTSTART:20250307T090000Z\r\nDTEND:20250307T100000Z\r\n"
               "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:-PT1H30M\r\nEND:VALARM\r\n"
               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20250306T090000Z\r\n"
               "END:VALARM\r\n"),
         {{"2025-03-07", schedule("일정", TimeOfDay{18, 0}, TimeOfDay{19, 0}, 0, {10, 30, 1440})}}},
        {"a colour at the nearest of the five",
         event("DTSTART:20250307T080000\r\nCOLOR:tomato\r\n"),
         {{"2025-03-07", schedule("일정", TimeOfDay{8, 0}, {}, 2)}}},
        {"weekly, with an exception and a date taken out",
         event("DTSTART;VALUE=DATE:20250303\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
               "EXDATE;VALUE=DATE:20250317\r\n"),
         {{"2025-03-03", schedule("일정")},
          {"2025-03-10", schedule("일정")},
          {"2025-03-24", schedule("일정")}}},
    };
    for (const ImportCase &c : cases) {
        const IcsImport got = icsToSchedules(calendar(c.event), "Asia/Seoul", now);
        ASSERT_EQ(got.schedules.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            CalendarSchedule s = got.schedules[i].schedule;
            s.id = c.expected[i].second.id;
            EXPECT_EQ(got.schedules[i].dateKey, c.expected[i].first) << c.name << " " << i;
            EXPECT_EQ(s, c.expected[i].second) << c.name << " " << i;
            // Each occurrence of a recurring event keeps the UID of the event it came from.
            EXPECT_EQ(got.schedules[i].uid, "u1") << c.name;
        }
    }
}

TEST(IcsImport, ARecurringEventIsMadeWithinItsWindowOnly)
{
    // The rule has no end, so only the window stops it, and the start in 2000 means that many
    // occurrences have to be passed over first.
    const std::string daily =
        calendar("BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:매일\r\nDTSTART:20000101T090000Z\r\n"
                 "RRULE:FREQ=DAILY\r\nEND:VEVENT\r\n");
    const IcsImport got = icsToSchedules(daily, "Asia/Seoul", now);
    // One year back and two ahead of 2025-03-07 09:05.
    ASSERT_FALSE(got.schedules.empty());
    EXPECT_EQ(got.schedules.front().dateKey, "2024-03-07"); // 18:00 there, after 09:05
    // The occurrence at 18:00 on 2027-03-07 would come after 09:05, where the window closes. That
    // leaves three years of 365 days, since 29 February 2024 is before the window: 1095.
    EXPECT_EQ(got.schedules.back().dateKey, "2027-03-06");
    EXPECT_EQ(got.schedules.size(), 1095u);

    // More than a million minutes lie between this start and the end of the window, so here the
    // cap on occurrences applies before the window does.
    const std::string everyMinute =
        calendar("BEGIN:VEVENT\r\nUID:m\r\nSUMMARY:분마다\r\nDTSTART:20250101T000000Z\r\n"
                 "RRULE:FREQ=MINUTELY\r\nEND:VEVENT\r\n");
    const IcsImport capped = icsToSchedules(everyMinute, "Asia/Seoul", now);
    EXPECT_EQ(capped.schedules.size(), mostOccurrencesPerEvent);
    // What the cap cut off is reported to the caller instead of being dropped silently.
    EXPECT_GT(capped.occurrencesLeftOut, 0u);
}

TEST(IcsImport, AChangedOccurrenceReplacesTheOneItChanges)
{
    // The second event has the same UID, and its RECURRENCE-ID names the start it replaces, 10
    // March, not the new one. Without that match the 10th would stay beside the moved 11th.
    const std::string series =
        calendar("BEGIN:VEVENT\r\nUID:s\r\nSUMMARY:주간\r\nDTSTART:20250303T010000Z\r\n"
                 "RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n"
                 "BEGIN:VEVENT\r\nUID:s\r\nSUMMARY:옮김\r\nRECURRENCE-ID:20250310T010000Z\r\n"
                 "DTSTART:20250311T010000Z\r\nEND:VEVENT\r\n");
    const IcsImport got = icsToSchedules(series, "Asia/Seoul", now);
    std::vector<std::string> seen;
    for (const ImportedSchedule &s : got.schedules)
        seen.push_back(s.dateKey + " " + s.schedule.title);
    // The changed occurrence comes where its event stands in the file, after the rest of the
    // series, so the result is not in date order.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"2025-03-03 주간", "2025-03-17 주간", "2025-03-11 옮김"}));
}

TEST(IcsImport, WhatIsNoCalendarIsRefusedByKind)
{
    // An event outside a VCALENDAR is refused although it is well formed by itself. The last text
    // has a proper calendar around it, so only its bytes, which are not valid UTF-8, can be the
    // reason.
    const std::pair<std::string, IcsErrorKind> cases[] = {
        {"hello world\n", IcsErrorKind::notICalendar},
        {"", IcsErrorKind::notICalendar},
        {"BEGIN:VEVENT\r\nDTSTART:20250307T080000\r\nEND:VEVENT\r\n", IcsErrorKind::notICalendar},
        {"BEGIN:VCALENDAR\r\nSUMMARY:\xB0\xA1\r\nEND:VCALENDAR\r\n", IcsErrorKind::notUtf8},
    };
    for (const auto &[text, kind] : cases) {
        try {
            icsToSchedules(text, "Asia/Seoul", now);
            // Reached only when nothing was thrown; an exception of another type leaves the loop
            // and fails the test too.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const IcsError &e) {
            EXPECT_EQ(e.kind(), kind) << text;
        }
    }
}

TEST(IcsImport, AnEventWithoutAReadableStartIsCountedNotMade)
{
    const IcsImport got = icsToSchedules(
        calendar("BEGIN:VEVENT\r\nUID:x\r\nDTSTART:garbage\r\nEND:VEVENT\r\n"
                 "BEGIN:VEVENT\r\nUID:y\r\nDTSTART:20250307T080000\r\nEND:VEVENT\r\n"),
        "Asia/Seoul", now);
    // Both events are counted, the unreadable one as skipped as well, and it does not stop the one
    // after it from being imported.
    EXPECT_EQ(got.events, 2u);
    EXPECT_EQ(got.skippedEvents, 1u);
    ASSERT_EQ(got.schedules.size(), 1u);
    // The event has no SUMMARY, so it gets the placeholder title.
    EXPECT_EQ(got.schedules[0].schedule.title, "제목 없음");
}

} // namespace
} // namespace kivora
