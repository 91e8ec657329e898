// Schedules out as iCalendar: libical builds the components and prints them.

#include "calendar/css_colors.h"
#include "calendar/ics.h"
#include "calendar/ics_support.h"

namespace kivora {

namespace {

using namespace ics;

// The null date carries libical's date-only flag, so the value prints as a day without a time.
icaltimetype dateValue(LocalDate day)
{
    icaltimetype t = icaltime_null_date();
    t.year = day.year;
    t.month = day.month;
    t.day = day.day;
    return t;
}

// The value holds no zone of its own: it prints as a bare clock reading, and the TZID parameter
// added by timed() says where that reading applies. Seconds stay 0. The caller checks the hour and
// minute first.
icaltimetype localValue(LocalDate day, TimeOfDay time)
{
    icaltimetype t = icaltime_null_time();
    t.year = day.year;
    t.month = day.month;
    t.day = day.day;
    t.hour = time.hour;
    t.minute = time.minute;
    return t;
}

// A date-time in the zone `tzid` names, or floating when there is none.
icalproperty *timed(icalproperty *property, const char *tzid)
{
    if (tzid)
        icalproperty_add_parameter(property, icalparameter_new_tzid(tzid));
    return property;
}

// Appends one VEVENT to the calendar. libical's add calls hand the child over to its parent, so
// nothing is freed here; whoever owns the calendar frees the whole tree.
void addEvent(icalcomponent *calendar, LocalDate day, const std::string &dateKey,
              const CalendarSchedule &s, const char *tzid, icaltimetype stamp)
{
    icalcomponent *event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(scheduleUid(dateKey, s.id).c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, icalproperty_new_summary(s.title.c_str()));
    // A start outside 00:00 to 23:59 counts as no start, and the schedule goes out as a whole day
    // without its end time.
    const bool validStart = s.startTime && s.startTime->hour >= 0 && s.startTime->hour < 24 &&
                            s.startTime->minute >= 0 && s.startTime->minute < 60;
    if (!validStart) {
        icalproperty *start = icalproperty_new_dtstart(dateValue(day));
        // DTSTART is a date-time unless VALUE says otherwise, so a bare date has to be marked.
        icalproperty_add_parameter(start, icalparameter_new_value(ICAL_VALUE_DATE));
        icalcomponent_add_property(event, start);
    } else {
        icalcomponent_add_property(
            event, timed(icalproperty_new_dtstart(localValue(day, *s.startTime)), tzid));
        if (s.endTime && s.endTime->hour >= 0 && s.endTime->hour < 24 && s.endTime->minute >= 0 &&
            s.endTime->minute < 60) {
            // Pairs compare the hour first, then the minute: 23:30 to 00:15 ends on the following
            // day, while 09:00 to 10:00 stays on the same one.
            const bool nextDay = std::pair(s.endTime->hour, s.endTime->minute) <
                                 std::pair(s.startTime->hour, s.startTime->minute);
            icalcomponent_add_property(
                event, timed(icalproperty_new_dtend(
                                 localValue(nextDay ? addDays(day, 1) : day, *s.endTime)),
                             tzid));
        }
    }
    const std::uint32_t color = scheduleColor(s.colorIndex) & 0xFFFFFF;
    icalcomponent_add_property(
        event, icalproperty_new_color(std::string(nearestCssColorName(color)).c_str()));
    for (const std::int64_t minutes : s.reminderMinutes) {
        icalcomponent *alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        // RFC 5545 requires a description in a DISPLAY alarm.
        icalcomponent_add_property(alarm, icalproperty_new_description(s.title.c_str()));
        icaltriggertype trigger{};
        // A null time tells libical to write the trigger as a duration. It is negative before the
        // start: 10 minutes become -600 seconds, or -PT10M.
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(int(-minutes * 60));
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_component(event, alarm);
    }
    icalcomponent_add_component(calendar, event);
}

} // namespace

// Id "a1" on 2024-03-05 gives "a1.2024-03-05@kivora".
std::string scheduleUid(std::string_view dateKey, std::string_view scheduleId)
{
    return std::string(scheduleId) + "." + std::string(dateKey) + "@kivora";
}

std::string schedulesToIcs(const ScheduleTable &schedules, std::string_view timeZone,
                           std::int64_t stampEpochMicros)
{
    const ComponentPtr calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Kivora//Kivora//KO"));

    const std::string zoneName(timeZone);
    const char *tzid = nullptr;
    // The zone's component belongs to the library, so a clone is renamed. Its TZID must equal the
    // TZID parameter on the events, which is why both come from zoneName; that string has to
    // outlive the loop below because tzid points into it.
    if (icaltimezone *zone = zoneNamed(timeZone)) {
        // The library names its zones after its own site; other calendars show the IANA name.
        icalcomponent *definition = icalcomponent_new_clone(icaltimezone_get_component(zone));
        if (icalproperty *id = icalcomponent_get_first_property(definition, ICAL_TZID_PROPERTY))
            icalproperty_set_tzid(id, zoneName.c_str());
        icalcomponent_add_component(calendar.get(), definition);
        tzid = zoneName.c_str();
    }
    const icaltimetype stamp = icaltime_from_timet_with_zone(time_t(stampEpochMicros / 1000000), 0,
                                                             icaltimezone_get_utc_timezone());

    for (const auto &[dateKey, entries] : schedules) {
        const std::optional<LocalDate> day = dateOfKey(dateKey);
        if (!day)
            continue;
        for (const CalendarSchedule &s : readSchedules(entries))
            addEvent(calendar.get(), *day, dateKey, s, tzid, stamp);
    }
    // The _r variant returns a buffer that the caller owns; it is copied into out before being
    // freed. A null result gives an empty string.
    char *text = icalcomponent_as_ical_string_r(calendar.get());
    std::string out = text ? std::string(text) : std::string();
    icalmemory_free_buffer(text);
    return out;
}

} // namespace kivora
