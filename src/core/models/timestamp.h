#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivora {

// A local wall-clock date-time with microsecond precision and no zone, as the workspace
// document stores it. `micros` counts from 1970-01-01T00:00:00 of the local calendar, so
// ordering and arithmetic need no time zone.
struct Timestamp {
    std::int64_t micros = 0;
    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;
};

struct DateTimeFields {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
};

Timestamp fromFields(const DateTimeFields &f);
DateTimeFields toFields(Timestamp t);

// YYYY-MM-DDTHH:MM:SS.mmm, plus three microsecond digits when they are not zero.
std::string formatTimestamp(Timestamp t);

// Any ISO 8601 date-time of the common forms: a date alone, T or a blank before the time,
// basic or extended format, minutes and seconds optional, any number of fraction digits
// (. or ,), and an optional Z or +hh[:mm] / -hh[:mm] zone, which is converted to local time
// through the process's time zone. Returns nothing for text that is not such a date-time.
std::optional<Timestamp> parseTimestamp(std::string_view text);

// The local wall-clock time of an instant given in microseconds since the Unix epoch (UTC).
Timestamp localTimeOfEpochMicros(std::int64_t epochMicros);

} // namespace kivora
