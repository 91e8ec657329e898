#pragma once

// What the iCalendar writer and reader share: libical's handles and the workspace's zone.

#include "calendar/calendar_dates.h"

#include <libical/ical.h>

#include <memory>
#include <optional>
#include <string_view>

namespace kivora::ics {

struct ComponentDeleter {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

// libical's zone for an IANA name ("Asia/Seoul"), or null. The library builds a file path from
// the name, so only a name of zone-name characters and no "." or ".." part is looked up.
icaltimezone *zoneNamed(std::string_view name);

// A "YYYY-MM-DD" key as a date, or nothing when it is no real date.
std::optional<LocalDate> dateOfKey(std::string_view key);

} // namespace kivora::ics
