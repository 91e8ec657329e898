#include "models/timestamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace kivora {
namespace {

constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

// Parse results as plain numbers, so that a failing expectation prints something readable.
std::optional<std::int64_t> parsedMicros(std::string_view text)
{
    const std::optional<Timestamp> parsed = parseTimestamp(text);
    return parsed ? std::optional(parsed->micros) : std::nullopt;
}

auto asTuple(const DateTimeFields &f)
{
    return std::tuple(f.year, f.month, f.day, f.hour, f.minute, f.second, f.microsecond);
}

// Sets the process's zone for one test and puts the previous one back, so a test never depends
// on how it was launched and never leaks its zone into the next.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone)
    {
        if (const char *previous = std::getenv("TZ"))
            m_previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    std::optional<std::string> m_previous;
};

// Expected microsecond counts were computed independently of this code.
struct KnownInstant {
    std::int64_t micros;
    DateTimeFields fields;
    const char *text;
};

const KnownInstant kKnownInstants[] = {
    {0, {1970, 1, 1, 0, 0, 0, 0}, "1970-01-01T00:00:00.000"},
    {1, {1970, 1, 1, 0, 0, 0, 1}, "1970-01-01T00:00:00.000001"},
    {5'000, {1970, 1, 1, 0, 0, 0, 5'000}, "1970-01-01T00:00:00.005"},
    {-1, {1969, 12, 31, 23, 59, 59, 999'999}, "1969-12-31T23:59:59.999999"},
    {1'741'338'302'123'000, {2025, 3, 7, 9, 5, 2, 123'000}, "2025-03-07T09:05:02.123"},
    {1'741'338'302'123'456, {2025, 3, 7, 9, 5, 2, 123'456}, "2025-03-07T09:05:02.123456"},
    {951'782'400'000'000, {2000, 2, 29, 0, 0, 0, 0}, "2000-02-29T00:00:00.000"},
    {-2'203'891'200'000'000, {1900, 3, 1, 0, 0, 0, 0}, "1900-03-01T00:00:00.000"},
    {-62'135'596'800'000'000, {1, 1, 1, 0, 0, 0, 0}, "0001-01-01T00:00:00.000"},
    {-62'162'078'400'000'000, {0, 2, 29, 12, 0, 0, 0}, "0000-02-29T12:00:00.000"},
    {-62'167'219'200'000'001, {-1, 12, 31, 23, 59, 59, 999'999}, "-000001-12-31T23:59:59.999999"},
    {253'402'300'800'000'000, {10000, 1, 1, 0, 0, 0, 0}, "+010000-01-01T00:00:00.000"},
    {std::numeric_limits<std::int64_t>::min(),
     {-290308, 12, 21, 19, 59, 5, 224'192},
     "-290308-12-21T19:59:05.224192"},
    {std::numeric_limits<std::int64_t>::max(),
     {294247, 1, 10, 4, 0, 54, 775'807},
     "+294247-01-10T04:00:54.775807"},
};

TEST(TimestampCalendar, KnownInstantsMatchTheirFieldsAndText)
{
    for (const KnownInstant &c : kKnownInstants) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromFields(c.fields).micros, c.micros);
        EXPECT_EQ(asTuple(toFields(Timestamp{c.micros})), asTuple(c.fields));
        EXPECT_EQ(formatTimestamp(Timestamp{c.micros}), c.text);
    }
}

DateTimeFields nextDay(DateTimeFields f)
{
    const bool leap = f.year % 4 == 0 && (f.year % 100 != 0 || f.year % 400 == 0);
    const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (++f.day > lengths[f.month - 1]) {
        f.day = 1;
        if (++f.month > 12) {
            f.month = 1;
            ++f.year;
        }
    }
    return f;
}

// Walking day by day through negative years, year 0 and the century rules checks every date
// of the arithmetic against a plain successor function.
TEST(TimestampCalendar, ConsecutiveDaysFollowTheGregorianCalendar)
{
    constexpr std::int64_t kMinus0400March1 = -865'565;
    DateTimeFields expected{-400, 3, 1, 0, 0, 0, 0};
    for (std::int64_t day = kMinus0400March1; expected.year < 2800; ++day) {
        const Timestamp noon{day * kMicrosPerDay + kMicrosPerDay / 2};
        expected.hour = 12;
        ASSERT_EQ(asTuple(toFields(noon)), asTuple(expected)) << "day " << day;
        ASSERT_EQ(fromFields(expected).micros, noon.micros) << "day " << day;
        expected = nextDay(expected);
    }
}

TEST(TimestampText, FormattedTextParsesBackToTheSameInstant)
{
    for (const KnownInstant &c : kKnownInstants) {
        if (c.fields.year < -200'000 || c.fields.year > 200'000)
            continue; // the int64 edges lie in years the parser refuses, see ParseRejects
        EXPECT_EQ(parsedMicros(c.text), c.micros) << c.text;
    }
    // An odd stride that is not a multiple of a second or a day visits every kind of
    // microsecond and time of day; truncating to milliseconds covers the short form too.
    constexpr std::int64_t kStride = 7'777'777'777'777;
    constexpr std::int64_t kSpan = 500 * 366 * kMicrosPerDay;
    for (std::int64_t micros = -kSpan; micros < kSpan; micros += kStride) {
        for (const Timestamp t : {Timestamp{micros}, Timestamp{micros - micros % 1000}}) {
            const std::string text = formatTimestamp(t);
            ASSERT_EQ(parsedMicros(text), t.micros) << text;
        }
    }
}

struct AcceptedText {
    const char *text;
    const char *local; // as formatted, in Seoul (UTC+9 all year)
};

TEST(TimestampText, ParseAcceptsTheCommonIsoForms)
{
    const ScopedTimeZone seoul("Asia/Seoul");
    const AcceptedText cases[] = {
        {"2025-03-07", "2025-03-07T00:00:00.000"},
        {"20250307", "2025-03-07T00:00:00.000"},
        {"2025-03-07T09", "2025-03-07T09:00:00.000"},
        {"2025-03-07 09:05", "2025-03-07T09:05:00.000"},
        {"20250307T090502", "2025-03-07T09:05:02.000"},
        {"2025-03-07T09:05:02,5", "2025-03-07T09:05:02.500"},
        {"2025-03-07T09:05:02.000001", "2025-03-07T09:05:02.000001"},
        {"2025-03-07T09:05:02.123456789", "2025-03-07T09:05:02.123456"},
        {"2024-02-29T23:59:59", "2024-02-29T23:59:59.000"},
        {"2000-02-29", "2000-02-29T00:00:00.000"},
        {"+2025-03-07", "2025-03-07T00:00:00.000"},
        {"-0001-12-31T23:59:59.999999", "-000001-12-31T23:59:59.999999"},
        {"+010000-01-01", "+010000-01-01T00:00:00.000"},
        // With a zone the instant is moved into the process's zone.
        {"2025-03-07T00:30:00Z", "2025-03-07T09:30:00.000"},
        {"2025-03-07T09Z", "2025-03-07T18:00:00.000"},
        {"2025-03-07T09:05:02.123 z", "2025-03-07T18:05:02.123"},
        {"2025-03-07T09:05:02+05:30", "2025-03-07T12:35:02.000"},
        {"2025-03-07T09:05:02-0800", "2025-03-08T02:05:02.000"},
        {"2025-03-07T09:05 +09", "2025-03-07T09:05:00.000"},
        {"2024-12-31T20:00:00-05", "2025-01-01T10:00:00.000"},
        {"1969-12-31T23:59:59.999999Z", "1970-01-01T08:59:59.999999"},
    };
    for (const AcceptedText &c : cases) {
        const std::optional<Timestamp> parsed = parseTimestamp(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(formatTimestamp(*parsed), c.local) << c.text;
    }
}

TEST(TimestampText, ParseRejectsMalformedOrOutOfRangeText)
{
    const char *const cases[] = {
        "",
        "2025",
        "2025-03",
        "2025-3-7",
        "025-03-07",
        "2025/03/07",
        "2025-13-01",
        "2025-00-10",
        "2025-03-00",
        "2025-02-29",
        "2024-02-30",
        "2025-04-31",
        "2025-03-07T",
        "2025-03-07 ",
        "2025-03-07t09:05",
        "2025-03-07T9:05",
        "2025-03-07T25:00",
        "2025-03-07T24:00",
        "2025-03-07T09:60",
        "2025-03-07T09:05:60",
        "2025-03-07T09:05.5",
        "2025-03-07T09:05:02.",
        "2025-03-07T09:05:02x",
        "2025-03-07T09:05:02Zx",
        "2025-03-07Z",
        "2025-03-07T09:05:02+5",
        "2025-03-07T09:05:02+05:",
        "2025-03-07T09:05:02+24:00",
        "2025-03-07T09:05:02+05:60",
        "1234567-01-01",
        // Beyond the years an int64 count of microseconds can hold.
        "+999999-01-01",
        "-999999-01-01",
    };
    for (const char *text : cases)
        EXPECT_EQ(parsedMicros(text), std::nullopt) << '"' << text << '"';
}

// A zone with daylight saving time shows that each instant gets the offset in force at that
// instant, not one fixed offset.
TEST(TimestampText, ZonedTextFollowsTheLocalDaylightSavingRules)
{
    const ScopedTimeZone newYork("America/New_York");
    const AcceptedText cases[] = {
        {"2025-01-15T12:00:00Z", "2025-01-15T07:00:00.000"},
        {"2025-07-01T12:00:00Z", "2025-07-01T08:00:00.000"},
        {"2025-03-09T06:59:59Z", "2025-03-09T01:59:59.000"},
        {"2025-03-09T07:00:00Z", "2025-03-09T03:00:00.000"},
        {"2025-07-01T12:00:00+09:00", "2025-06-30T23:00:00.000"},
    };
    for (const AcceptedText &c : cases) {
        const std::optional<Timestamp> parsed = parseTimestamp(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(formatTimestamp(*parsed), c.local) << c.text;
    }
}

} // namespace
} // namespace kivora
