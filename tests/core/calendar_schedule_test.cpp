/*
 * Checks how a calendar schedule is read from JSON and written back: optional values fall back to
 * defaults, while missing mandatory or wrongly typed ones are refused with their path.
 */
#include "models/calendar_schedule.h"
#include "json/format_error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <gtest/gtest.h>

using namespace kivora;

namespace {

CalendarSchedule read(const std::string &text)
{
    return CalendarSchedule::fromJson(json::parse(text));
}

TEST(CalendarSchedule, ReadsOptionalTimesAndListDefaults)
{
    // Covers both ways of leaving a value out: startTime is null, while colorIndex and
    // reminderMinutes are absent.
    const CalendarSchedule s = read(
        R"({"id":"1741305902123","title":"회의","startTime":null,"endTime":{"hour":9,"minute":30}})");
    EXPECT_FALSE(s.startTime);
    EXPECT_EQ(s.endTime, (TimeOfDay{9, 30}));
    EXPECT_EQ(s.colorIndex, 0);
    EXPECT_TRUE(s.reminderMinutes.empty());

    // The unknown key x is ignored and therefore missing from the text written back, whereas the
    // absent endTime is written out as null.
    const CalendarSchedule full = read(
        R"({"id":"1","title":"t","startTime":{"hour":0,"minute":5},"colorIndex":3,"reminderMinutes":[5,60],"x":1})");
    EXPECT_EQ(full.toJsonText(),
              R"({"id":"1","title":"t","startTime":{"hour":0,"minute":5},"endTime":null,)"
              R"("colorIndex":3,"reminderMinutes":[5,60]})");
    EXPECT_EQ(CalendarSchedule::fromJsonText(full.toJsonText()), full);
}

TEST(CalendarSchedule, RefusesMissingMandatoryValuesWithTheirPath)
{
    // A time may be null as a whole, but one that is given needs both hour and minute. Paths join
    // nested keys with a dot and count list entries from 0, so the faulty second reminder is
    // reminderMinutes[1].
    struct Case {
        const char *text;
        const char *path;
    } cases[] = {
        {R"({"title":"t"})", "id"},
        {R"({"id":"1","title":null})", "title"},
        {R"({"id":"1","title":"t","startTime":{"hour":9}})", "startTime.minute"},
        {R"({"id":"1","title":"t","endTime":{"hour":"9","minute":0}})", "endTime.hour"},
        {R"({"id":"1","title":"t","endTime":"09:30"})", "endTime"},
        {R"({"id":"1","title":"t","reminderMinutes":[10,"15"]})", "reminderMinutes[1]"},
        {R"({"id":"1","title":"t","colorIndex":1.5})", "colorIndex"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            read(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const json::FormatError &e) {
            EXPECT_EQ(e.path(), c.path);
        }
    }
}

} // namespace
