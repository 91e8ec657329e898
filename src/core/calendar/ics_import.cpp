// iCalendar in as schedules: libical parses the text and expands recurrences.

#include "calendar/css_colors.h"
#include "calendar/ics.h"
#include "calendar/ics_support.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace kivora {

namespace {

using namespace ics;

// How many steps one recurrence rule may take, found or not: a rule that repeats every second
// from 1970 must not hold the import for minutes.
constexpr int mostRuleSteps = 200000;

// Becomes the exception's what() text, while kind() lets the caller tell the cases apart.
std::string_view kindText(IcsErrorKind kind)
{
    return kind == IcsErrorKind::notUtf8 ? "not UTF-8 text" : "not an iCalendar file";
}

struct Window {
    icaltimetype from;
    icaltimetype to;
};

// Both edges count as inside.
bool inWindow(const icaltimetype &t, const Window &w)
{
    return icaltime_compare(t, w.from) >= 0 && icaltime_compare(t, w.to) <= 0;
}

// A value read from a property of the event: a date-time without a zone of its own is in the
// event's start zone, as RDATE and EXDATE are written.
icaltimetype inZoneOf(icaltimetype t, const icaltimetype &start)
{
    // A UTC value already has its zone and a bare date needs none, so both pass unchanged. With a
    // floating start the value stays floating too.
    if (!t.zone && !t.is_date && start.zone)
        t.zone = start.zone;
    return t;
}

bool sameOccurrence(const icaltimetype &a, const icaltimetype &b)
{
    // A bare date has no time to compare, so when either side is one, the days decide.
    if (a.is_date || b.is_date)
        return icaltime_compare_date_only(a, b) == 0;
    return icaltime_compare(a, b) == 0;
}

// Turns the event's alarms into reminder choices. The set merges alarms that land on the same
// choice and puts them in ascending order.
std::vector<std::int64_t> remindersOf(icalcomponent *event, const icaltimetype &start,
                                      int durationSeconds)
{
    std::set<std::int64_t> minutes;
    for (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
         alarm; alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty *property = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!property)
            continue;
        const icaltriggertype trigger = icalproperty_get_trigger(property);
        std::int64_t before = 0;
        // An absolute trigger is given in UTC. Both times become epoch seconds, so an alarm 600
        // seconds ahead of the start gives 600 / 60 = 10.
        if (!icaltime_is_null_time(trigger.time)) {
            const icaltimezone *utc = icaltimezone_get_utc_timezone();
            before =
                (std::int64_t(icaltime_as_timet_with_zone(start, start.zone ? start.zone : utc)) -
                 std::int64_t(icaltime_as_timet_with_zone(trigger.time, utc))) /
                60;
        } else {
            std::int64_t seconds = icaldurationtype_as_int(trigger.duration);
            icalparameter *related =
                icalproperty_get_first_parameter(property, ICAL_RELATED_PARAMETER);
            // A trigger related to the end is recounted from the start: 15 minutes before the end
            // of a one-hour event is -900 + 3600 = 2700 seconds, so before becomes -45, a time
            // after the start.
            if (related && icalparameter_get_related(related) == ICAL_RELATED_END)
                seconds += durationSeconds;
            before = -seconds / 60;
        }
        minutes.insert(nearestReminderMinutes(before));
    }
    return {minutes.begin(), minutes.end()};
}

// Gathers the schedules of one import. readCalendar runs once per VCALENDAR and adds to m_result;
// take() comes last, since it moves the result out.
class Importer {
public:
    Importer(std::string_view timeZone, Timestamp now) : m_zone(zoneNamed(timeZone))
    {
        // Without a known zone the window edges are set in UTC, and add() leaves times
        // unconverted.
        const icaltimezone *zone = m_zone ? m_zone : icaltimezone_get_utc_timezone();
        const DateTimeFields f = toFields(now);
        m_window.from = icaltime_null_time();
        m_window.from.year = f.year - occurrenceYearsBack;
        m_window.from.month = f.month;
        // The day is cut to the length of the target month: from 29 February 2024 the window
        // starts on 28 February 2023 and ends on 28 February 2026.
        m_window.from.day = std::min(f.day, daysInMonth(m_window.from.year, f.month));
        m_window.from.hour = f.hour;
        m_window.from.minute = f.minute;
        m_window.to = m_window.from;
        m_window.to.year = f.year + occurrenceYearsAhead;
        m_window.to.day = std::min(f.day, daysInMonth(m_window.to.year, f.month));
        m_window.from = icaltime_set_timezone(&m_window.from, zone);
        m_window.to = icaltime_set_timezone(&m_window.to, zone);
    }

    // Changed occurrences are collected before the calendar's events are read, because a series
    // may stand ahead of its change in the file.
    void readCalendar(icalcomponent *calendar)
    {
        // An event that changes one occurrence of a series stands for that occurrence.
        for (icalcomponent *e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY))
                if (const char *uid = icalcomponent_get_uid(e))
                    m_changed.emplace_back(uid, icalcomponent_get_recurrenceid(e));
        // libical keeps the position of a walk inside the component, so this walk starts after the
        // first has ended, and readEvent must not walk the calendar's components itself.
        for (icalcomponent *e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            readEvent(e);
    }

    IcsImport take() { return std::move(m_result); }

private:
    // Fills one schedule with the title, colour and reminders as a template, which add() then
    // copies per occurrence. An event without a usable start counts as read and as skipped.
    void readEvent(icalcomponent *event)
    {
        ++m_result.events;
        if (!icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY)) {
            ++m_result.skippedEvents;
            return;
        }
        const icaltimetype start = icalcomponent_get_dtstart(event);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) {
            ++m_result.skippedEvents;
            return;
        }
        // Without DTEND or DURATION the schedules get no end time; a zero length alone would look
        // like an end equal to the start.
        const bool hasEnd = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) ||
                            icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
        const icaldurationtype length =
            hasEnd ? icalcomponent_get_duration(event) : icaldurationtype_null_duration();
        const char *uid = icalcomponent_get_uid(event);

        CalendarSchedule schedule;
        const char *summary = icalcomponent_get_summary(event);
        schedule.title = summary && *summary ? summary : "제목 없음";
        // A missing or unknown colour name leaves colorIndex at its default.
        if (icalproperty *color = icalcomponent_get_first_property(event, ICAL_COLOR_PROPERTY))
            if (const char *name = icalproperty_get_color(color))
                if (const std::optional<std::uint32_t> rgb = cssColorValue(name))
                    schedule.colorIndex = nearestCalendarColor(*rgb);
        schedule.reminderMinutes = remindersOf(event, start, icaldurationtype_as_int(length));

        std::vector<icaltimetype> occurrences = occurrencesOf(event, start, uid);
        // The list arrives sorted and without exceptions, so the cut takes off the latest entries:
        // 5001 occurrences leave 5000 and add 1 to the count.
        if (occurrences.size() > mostOccurrencesPerEvent) {
            m_result.occurrencesLeftOut += occurrences.size() - mostOccurrencesPerEvent;
            occurrences.resize(mostOccurrencesPerEvent);
        }
        for (const icaltimetype &occurrence : occurrences)
            add(schedule, occurrence, hasEnd ? std::optional(length) : std::nullopt, uid);
    }

    std::vector<icaltimetype> occurrencesOf(icalcomponent *event, const icaltimetype &start,
                                            const char *uid)
    {
        const bool recurs = !icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) &&
                            (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                             icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY));
        // A single event, or one that replaces an occurrence, is returned even when it lies
        // outside the window.
        if (!recurs)
            return {start};
        std::vector<icaltimetype> out;
        // expandRule leaves the start out, and an event that has just RDATEs has no rule to
        // produce it, so it is added here.
        if (inWindow(start, m_window))
            out.push_back(start);
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY))
            expandRule(icalproperty_get_rrule(p), start, out);
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            // An RDATE may hold a period instead of a time; the period's start is then the
            // occurrence.
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype t = inZoneOf(
                icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time, start);
            if (!icaltime_is_null_time(t) && inWindow(t, m_window))
                out.push_back(t);
        }
        // Exceptions are applied after the rules and RDATEs are gathered, so they remove
        // occurrences from both.
        std::vector<icaltimetype> excluded;
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            excluded.push_back(inZoneOf(icalproperty_get_exdate(p), start));
        // If Monday's 10:00 occurrence was moved to Tuesday 15:00, Monday 10:00 is dropped from
        // the series here; the Tuesday event enters through its own readEvent call.
        for (const auto &[changedUid, when] : m_changed)
            if (uid && changedUid == uid)
                excluded.push_back(inZoneOf(when, start));
        std::erase_if(out, [&](const icaltimetype &t) {
            return std::any_of(excluded.begin(), excluded.end(),
                               [&](const icaltimetype &x) { return sameOccurrence(t, x); });
        });
        // unique() compares neighbours, so duplicates from several rules or RDATEs must first be
        // brought together by sorting.
        std::sort(out.begin(), out.end(), [](const icaltimetype &a, const icaltimetype &b) {
            return icaltime_compare(a, b) < 0;
        });
        out.erase(std::unique(out.begin(), out.end(), sameOccurrence), out.end());
        return out;
    }

    void expandRule(const icalrecurrencetype &rule, const icaltimetype &start,
                    std::vector<icaltimetype> &out)
    {
        icalrecur_iterator *it = icalrecur_iterator_new(rule, start);
        // libical could not iterate the rule; the event still keeps its start and its RDATEs.
        if (!it)
            return;
        // A rule without a count may start at the window; one with a count must be counted
        // from its first occurrence.
        if (rule.count == 0 && icaltime_compare(start, m_window.from) < 0) {
            // The iterator works on the clock of the start's zone, so the window edge is converted
            // to it; for an all-day series the edge must be a bare date as well.
            icaltimetype from =
                icaltime_convert_to_zone(m_window.from, const_cast<icaltimezone *>(start.zone));
            if (start.is_date)
                from.is_date = 1;
            icalrecur_iterator_set_start(it, from);
        }
        for (int step = 0; step < mostRuleSteps; ++step) {
            // Occurrences come in time order, so the first one past the window ends the rule. A
            // null time means the rule has run out.
            const icaltimetype t = icalrecur_iterator_next(it);
            if (icaltime_is_null_time(t) || icaltime_compare(t, m_window.to) > 0)
                break;
            // Occurrences before the window are stepped over, which uses up a COUNT without
            // keeping them.
            if (icaltime_compare(t, m_window.from) >= 0 && icaltime_compare(t, start) != 0)
                out.push_back(t);
            if (out.size() > mostOccurrencesPerEvent + 1)
                break;
        }
        icalrecur_iterator_free(it);
    }

    void add(CalendarSchedule schedule, const icaltimetype &occurrence,
             std::optional<icaldurationtype> length, const char *uid)
    {
        // A bare date keeps its day and gets no times, since a zone conversion could push a whole
        // day onto its neighbour.
        LocalDate day{occurrence.year, occurrence.month, occurrence.day};
        if (!occurrence.is_date) {
            // The day is taken again after the conversion: 20:00 UTC on 3 March is 05:00 on 4
            // March in Asia/Seoul. A floating time keeps its clock reading.
            const icaltimetype local = m_zone && occurrence.zone
                                           ? icaltime_convert_to_zone(occurrence, m_zone)
                                           : occurrence;
            day = {local.year, local.month, local.day};
            schedule.startTime = TimeOfDay{local.hour, local.minute};
            if (length) {
                icaltimetype end = icaltime_add(occurrence, *length);
                if (m_zone && end.zone)
                    end = icaltime_convert_to_zone(end, m_zone);
                // Just the clock reading is kept: 23:00 plus two hours gives 01:00, and the export
                // reads an end before the start as the next day.
                schedule.endTime = TimeOfDay{end.hour, end.minute};
            }
        }
        // The month is checked before daysInMonth uses it. Years stay within 1 to 9999, as a date
        // key has four digits for the year.
        if (day.month < 1 || day.month > 12 || day.day < 1 ||
            day.day > daysInMonth(day.year, day.month) || day.year < 1 || day.year > 9999)
            return;
        m_result.schedules.push_back({_dateKey(day), std::move(schedule), uid ? uid : ""});
    }

    icaltimezone *m_zone;
    Window m_window{};
    // UID and original time of the changed occurrences, kept across the calendars of one text.
    std::vector<std::pair<std::string, icaltimetype>> m_changed;
    IcsImport m_result;
};

} // namespace

IcsError::IcsError(IcsErrorKind kind)
    : std::runtime_error(std::string(kindText(kind))), m_kind(kind)
{
}

// A tie stays with the choice that comes first in the table, because a strictly smaller distance
// is needed to replace it.
std::int64_t nearestReminderMinutes(std::int64_t minutes)
{
    std::int64_t best = reminderChoices[0].minutes;
    for (const ReminderChoice &choice : reminderChoices)
        if (std::llabs(choice.minutes - minutes) < std::llabs(best - minutes))
            best = choice.minutes;
    return best;
}

// Palette entries are masked down to 0xRRGGBB to match rgb. Equal distances keep the lower index.
std::int64_t nearestCalendarColor(std::uint32_t rgb)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < calendarPalette.size(); ++i)
        if (colorDistance(rgb, calendarPalette[i] & 0xFFFFFF) <
            colorDistance(rgb, calendarPalette[best] & 0xFFFFFF))
            best = i;
    return std::int64_t(best);
}

IcsImport icsToSchedules(std::string_view text, std::string_view timeZone, Timestamp now)
{
    if (!simdjson::validate_utf8(text.data(), text.size()))
        throw IcsError(IcsErrorKind::notUtf8);
    // The parser reads up to a terminating null, which a string_view does not promise.
    const std::string terminated(text);
    const ComponentPtr root(icalparser_parse_string(terminated.c_str()));
    if (!root)
        throw IcsError(IcsErrorKind::notICalendar);
    // Several top-level components come back wrapped in an XROOT, while a lone VCALENDAR is the
    // root itself. The pointers are borrowed from root. A root of another kind leaves the list
    // empty and is refused.
    std::vector<icalcomponent *> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
        calendars.push_back(root.get());
    else if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT)
        for (icalcomponent *c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    if (calendars.empty())
        throw IcsError(IcsErrorKind::notICalendar);
    Importer importer(timeZone, now);
    for (icalcomponent *calendar : calendars)
        importer.readCalendar(calendar);
    return importer.take();
}

} // namespace kivora
