#pragma once

#include "calendar/month_grid.h"
#include "models/calendar_schedule.h"
#include "models/timestamp.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

// Why a text was refused as a calendar file. The app words each kind in Korean.
enum class IcsErrorKind {
    notUtf8,      // the bytes are not UTF-8 text
    notICalendar, // the text is no VCALENDAR the library can read
};

class IcsError : public std::runtime_error {
public:
    explicit IcsError(IcsErrorKind kind);
    IcsErrorKind kind() const { return m_kind; }

private:
    IcsErrorKind m_kind;
};

// A recurring event's occurrences are made into schedules within this window around "now".
inline constexpr int occurrenceYearsBack = 1;
inline constexpr int occurrenceYearsAhead = 2;
// At most this many schedules from one recurring event: an event that repeats every minute
// would otherwise make 1.5 million of them. The rest are counted, not made.
inline constexpr std::size_t mostOccurrencesPerEvent = 5000;

// The UID a schedule is exported with: made from its id and its day, as a schedule id is only
// unique within its day. The same schedule always gets the same UID.
std::string scheduleUid(std::string_view dateKey, std::string_view scheduleId);

// The workspace's schedules as an iCalendar (RFC 5545) text, one VEVENT per schedule, written
// by libical: SUMMARY; DTSTART and DTEND in `timeZone` (an IANA name, with its VTIMEZONE), or a
// whole day (VALUE=DATE) for a schedule without a start time; an end before the start ends on
// the next day; one VALARM (DISPLAY) per reminder; the colour as the nearest CSS colour name in
// COLOR (RFC 7986); the UID above; DTSTAMP from `stampEpochMicros`. A zone libical does not
// know, or a name that is no zone name, gives floating local times instead. Days whose key is
// not a date are left out.
std::string schedulesToIcs(const ScheduleTable &schedules, std::string_view timeZone,
                           std::int64_t stampEpochMicros);

struct ImportedSchedule {
    std::string dateKey;
    CalendarSchedule schedule; // without an id: the workspace gives it one
    std::string uid;           // the event's UID; empty when it has none
};

struct IcsImport {
    std::vector<ImportedSchedule> schedules; // in the file's order, occurrences in time order
    std::size_t events = 0;                  // VEVENTs read
    std::size_t skippedEvents = 0;           // VEVENTs without a start the library could read
    std::size_t occurrencesLeftOut = 0;      // beyond mostOccurrencesPerEvent
};

// The events of an iCalendar text as schedules on their local dates in `timeZone`: times
// converted from the event's zone; an all-day event without times; a recurring event once per
// occurrence within the window around `now` (local time); reminders from VALARM triggers at the
// nearest of the four choices; COLOR at the nearest of the five colours. Throws IcsError.
IcsImport icsToSchedules(std::string_view text, std::string_view timeZone, Timestamp now);

// The nearest of the reminder choices to `minutes` before the start.
std::int64_t nearestReminderMinutes(std::int64_t minutes);
// The index of the calendar colour nearest to `rgb` (0xRRGGBB).
std::int64_t nearestCalendarColor(std::uint32_t rgb);

} // namespace kivora
