#pragma once

#include "json/format_error.h"
#include "json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

namespace json {
class Writer;
}

struct TimeOfDay {
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    friend bool operator==(const TimeOfDay &, const TimeOfDay &) = default;
};

// One schedule of one calendar day. The workspace keeps schedules as their compact JSON text,
// as it keeps blocks (unknown keys survive), and parses one only when it is used.
struct CalendarSchedule {
    std::string id = {};
    std::string title = {};
    std::optional<TimeOfDay> startTime = {};
    std::optional<TimeOfDay> endTime = {};
    std::int64_t colorIndex = 0;
    std::vector<std::int64_t> reminderMinutes = {};

    static CalendarSchedule fromJson(const json::Value &value, const json::JsonPath &path = {});
    // Parses the stored text of a schedule; throws json::FormatError.
    static CalendarSchedule fromJsonText(std::string_view text);
    // Exactly the six keys, in record order.
    void writeJson(json::Writer &w) const;
    std::string toJsonText() const;

    friend bool operator==(const CalendarSchedule &, const CalendarSchedule &) = default;
};

} // namespace kivora
