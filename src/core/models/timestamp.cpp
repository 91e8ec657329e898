#include "models/timestamp.h"

#include <ctime>

namespace kivora {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Years whose every instant fits in the int64 microsecond range, even after a zone offset of up
// to a day moves it. Text outside them is rejected rather than silently wrapped.
constexpr int kMinParseYear = -290'307;
constexpr int kMaxParseYear = 294'246;

struct FloorDivision {
    std::int64_t quotient;
    std::int64_t remainder; // 0 <= remainder < divisor
};

// Times before the epoch must still split into a whole day (or second) and a non-negative
// remainder; plain `/` truncates towards zero and would put 1969-12-31T23:59 on 1970-01-01.
constexpr FloorDivision floorDivide(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    std::int64_t remainder = value % divisor;
    if (remainder < 0) {
        remainder += divisor;
        --quotient;
    }
    return {quotient, remainder};
}

constexpr bool isLeapYear(std::int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int daysInMonth(std::int64_t year, int month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Howard Hinnant's days_from_civil: the calendar is counted in 400-year eras starting on
// March 1st so that the leap day falls at the end of each year and needs no special case.
constexpr std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

constexpr CivilDate civilFromDays(std::int64_t days)
{
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t dayOfEra = days - era * 146'097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// Writes `value` as exactly `width` decimal digits; the caller guarantees it fits.
char *writeDigits(char *out, std::int64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A hand-written scanner instead of std::regex: documents carry thousands of timestamps and
// every one of them is parsed while the workspace loads.
class Scanner {
public:
    explicit Scanner(std::string_view text, std::size_t pos = 0) : m_text(text), m_pos(pos) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    std::size_t pos() const { return m_pos; }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    bool twoDigits(int &value)
    {
        if (m_text.size() - m_pos < 2 || !isDigit(m_text[m_pos]) || !isDigit(m_text[m_pos + 1]))
            return false;
        value = (m_text[m_pos] - '0') * 10 + (m_text[m_pos + 1] - '0');
        m_pos += 2;
        return true;
    }

    // One or more digits; the first six become microseconds and the rest only need to be digits.
    bool fraction(int &micros)
    {
        const std::size_t start = m_pos;
        int value = 0;
        int used = 0;
        for (; !atEnd() && isDigit(m_text[m_pos]); ++m_pos) {
            if (used < 6) {
                value = value * 10 + (m_text[m_pos] - '0');
                ++used;
            }
        }
        for (; used < 6; ++used)
            value *= 10;
        micros = value;
        return m_pos > start;
    }

private:
    std::string_view m_text;
    std::size_t m_pos;
};

struct ParsedText {
    DateTimeFields fields;
    bool hasZone = false;
    int zoneSign = 1;
    int zoneHour = 0;
    int zoneMinute = 0;
};

// Everything after the year: -?MM-?DD, then optionally [ T]hh[:?mm[:?ss[.,fraction]]] with an
// optional Z or ±hh[:?mm] zone. Each optional part is announced by a character that nothing
// else may start with, so one left-to-right pass decides the match.
bool scanAfterYear(Scanner &s, ParsedText &out)
{
    DateTimeFields &f = out.fields;
    s.accept('-');
    if (!s.twoDigits(f.month))
        return false;
    s.accept('-');
    if (!s.twoDigits(f.day))
        return false;
    if (s.atEnd())
        return true;
    if (!s.accept('T') && !s.accept(' '))
        return false;
    if (!s.twoDigits(f.hour))
        return false;
    const bool colon = s.accept(':');
    if (colon || isDigit(s.peek())) {
        if (!s.twoDigits(f.minute))
            return false;
        const bool secondColon = s.accept(':');
        if (secondColon || isDigit(s.peek())) {
            if (!s.twoDigits(f.second))
                return false;
            if ((s.accept('.') || s.accept(',')) && !s.fraction(f.microsecond))
                return false;
        }
    }
    if (s.atEnd())
        return true;
    s.accept(' ');
    if (s.accept('Z') || s.accept('z')) {
        out.hasZone = true;
    } else if (s.peek() == '+' || s.peek() == '-') {
        out.hasZone = true;
        out.zoneSign = s.peek() == '-' ? -1 : 1;
        s.accept(s.peek());
        if (!s.twoDigits(out.zoneHour))
            return false;
        const bool zoneColon = s.accept(':');
        if ((zoneColon || isDigit(s.peek())) && !s.twoDigits(out.zoneMinute))
            return false;
    } else {
        return false;
    }
    return s.atEnd();
}

// The year takes four to six digits and the basic format puts the month right after it, so
// "20250307" is only told apart by trying the longest year first and backing off. At most one
// length can match: a shorter year leaves a digit or hyphen where the date must end.
bool scan(std::string_view text, ParsedText &out)
{
    Scanner sign(text);
    const int yearSign = sign.accept('-') ? -1 : 1;
    if (yearSign > 0)
        sign.accept('+');
    const std::size_t yearStart = sign.pos();
    std::size_t digits = 0;
    while (digits < 6 && yearStart + digits < text.size() && isDigit(text[yearStart + digits]))
        ++digits;
    for (; digits >= 4; --digits) {
        int year = 0;
        for (std::size_t i = 0; i < digits; ++i)
            year = year * 10 + (text[yearStart + i] - '0');
        out = ParsedText{};
        out.fields.year = yearSign * year;
        Scanner rest(text, yearStart + digits);
        if (scanAfterYear(rest, out))
            return true;
    }
    return false;
}

bool inRange(const ParsedText &p)
{
    const DateTimeFields &f = p.fields;
    return f.year >= kMinParseYear && f.year <= kMaxParseYear && f.month >= 1 && f.month <= 12 &&
           f.day >= 1 && f.day <= daysInMonth(f.year, f.month) && f.hour <= 23 && f.minute <= 59 &&
           f.second <= 59 && p.zoneHour <= 23 && p.zoneMinute <= 59;
}

} // namespace

Timestamp fromFields(const DateTimeFields &f)
{
    const std::int64_t days = daysFromCivil(f.year, f.month, f.day);
    const std::int64_t timeOfDay =
        ((f.hour * std::int64_t{60} + f.minute) * 60 + f.second) * kMicrosPerSecond + f.microsecond;
    // Summed as unsigned so that the earliest representable instants, whose midnight lies just
    // below the int64 range, do not overflow on the way; the result is exact whenever it fits.
    const std::uint64_t micros =
        static_cast<std::uint64_t>(days) * static_cast<std::uint64_t>(kMicrosPerDay) +
        static_cast<std::uint64_t>(timeOfDay);
    return Timestamp{static_cast<std::int64_t>(micros)};
}

DateTimeFields toFields(Timestamp t)
{
    const FloorDivision day = floorDivide(t.micros, kMicrosPerDay);
    const CivilDate date = civilFromDays(day.quotient);
    const std::int64_t seconds = day.remainder / kMicrosPerSecond;
    DateTimeFields f;
    f.year = static_cast<int>(date.year);
    f.month = date.month;
    f.day = date.day;
    f.hour = static_cast<int>(seconds / 3600);
    f.minute = static_cast<int>(seconds / 60 % 60);
    f.second = static_cast<int>(seconds % 60);
    f.microsecond = static_cast<int>(day.remainder % kMicrosPerSecond);
    return f;
}

std::string formatTimestamp(Timestamp t)
{
    const DateTimeFields f = toFields(t);
    char buffer[32];
    char *out = buffer;
    if (f.year >= 0 && f.year <= 9999) {
        out = writeDigits(out, f.year, 4);
    } else {
        // int64 microseconds span less than ±300,000 years, so six digits always suffice.
        *out++ = f.year < 0 ? '-' : '+';
        out = writeDigits(out, f.year < 0 ? -std::int64_t{f.year} : f.year, 6);
    }
    *out++ = '-';
    out = writeDigits(out, f.month, 2);
    *out++ = '-';
    out = writeDigits(out, f.day, 2);
    *out++ = 'T';
    out = writeDigits(out, f.hour, 2);
    *out++ = ':';
    out = writeDigits(out, f.minute, 2);
    *out++ = ':';
    out = writeDigits(out, f.second, 2);
    *out++ = '.';
    out = writeDigits(out, f.microsecond / 1000, 3);
    if (f.microsecond % 1000 != 0)
        out = writeDigits(out, f.microsecond % 1000, 3);
    return std::string(buffer, out);
}

std::optional<Timestamp> parseTimestamp(std::string_view text)
{
    ParsedText parsed;
    if (!scan(text, parsed) || !inRange(parsed))
        return std::nullopt;
    const Timestamp wallClock = fromFields(parsed.fields);
    if (!parsed.hasZone)
        return wallClock;
    const std::int64_t offset = parsed.zoneSign *
                                (parsed.zoneHour * std::int64_t{3600} + parsed.zoneMinute * 60) *
                                kMicrosPerSecond;
    return localTimeOfEpochMicros(wallClock.micros - offset);
}

Timestamp localTimeOfEpochMicros(std::int64_t epochMicros)
{
    const FloorDivision second = floorDivide(epochMicros, kMicrosPerSecond);
    const std::time_t seconds = static_cast<std::time_t>(second.quotient);
    std::tm local{};
    // glibc only fails here for years beyond `int`; keep the instant as it is rather than
    // inventing a time.
    if (!localtime_r(&seconds, &local))
        return Timestamp{epochMicros};
    DateTimeFields f;
    f.year = local.tm_year + 1900;
    f.month = local.tm_mon + 1;
    f.day = local.tm_mday;
    f.hour = local.tm_hour;
    f.minute = local.tm_min;
    f.second = local.tm_sec;
    f.microsecond = static_cast<int>(second.remainder);
    return fromFields(f);
}

} // namespace kivora
