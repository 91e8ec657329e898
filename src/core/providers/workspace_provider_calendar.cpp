// Schedules of the calendar: each day's list is kept under its date key in insertion order.

#include "providers/workspace_provider.h"

#include "json/canonical.h"
#include "json/reader.h"
#include "json/writer.h"

#include <algorithm>

namespace kivora {

namespace {

bool hasId(const json::RawText &entry, std::string_view id)
{
    return json::compactStringMember(entry.text(), "id") == id;
}

bool holds(const std::vector<json::RawText> *day, std::string_view id)
{
    return day && std::any_of(day->begin(), day->end(),
                              [&](const json::RawText &s) { return hasId(s, id); });
}

} // namespace

void WorkspaceProvider::addCalendarSchedule(const std::string &dateKey,
                                            const CalendarSchedule &schedule)
{
    _edit(WorkspaceChanges::schedules, [&] {
        _editScheduleDay(dateKey).push_back(json::RawText(schedule.toJsonText()));
    });
}

void WorkspaceProvider::updateCalendarSchedule(const std::string &dateKey,
                                               const CalendarSchedule &schedule)
{
    _edit(WorkspaceChanges::schedules, [&] {
        if (!holds(m_store.calendarSchedules.find(dateKey), schedule.id))
            return;
        for (json::RawText &entry : _editScheduleDay(dateKey)) {
            if (!hasId(entry, schedule.id))
                continue;
            // Keys of other programs (an imported event's UID) stay with the schedule; its own
            // keys take the new values, in their places.
            json::Value stored = json::parse(entry.text());
            const json::Value edited = json::parse(schedule.toJsonText());
            for (const auto &[key, value] : edited.asObject())
                stored.asObject().set(key, value);
            entry = json::RawText(json::toText(stored));
        }
    });
}

void WorkspaceProvider::deleteCalendarSchedule(const std::string &dateKey,
                                               std::string_view scheduleId)
{
    _edit(WorkspaceChanges::schedules, [&] {
        // The key stays, with an empty list, even when its last schedule goes.
        std::vector<json::RawText> &day = _editScheduleDay(dateKey);
        std::erase_if(day, [&](const json::RawText &entry) { return hasId(entry, scheduleId); });
    });
}

} // namespace kivora
