#pragma once

#include "json/format_error.h"
#include "json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivora {

struct TimeOfDay {
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    friend bool operator==(const TimeOfDay &, const TimeOfDay &) = default;
};

// One schedule of one calendar day. The workspace keeps schedules as raw JSON objects
// (unknown keys survive) and parses one only when it is used.
struct CalendarSchedule {
    std::string id;
    std::string title;
    std::optional<TimeOfDay> startTime;
    std::optional<TimeOfDay> endTime;
    std::int64_t colorIndex = 0;
    std::vector<std::int64_t> reminderMinutes;

    static CalendarSchedule fromJson(const json::Value &value, const json::JsonPath &path = {});
    json::Object toJson() const;

    friend bool operator==(const CalendarSchedule &, const CalendarSchedule &) = default;
};

} // namespace kivora
