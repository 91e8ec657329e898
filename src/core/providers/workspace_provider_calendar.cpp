// Schedules of the calendar: each day's list is kept under its date key in insertion order.

#include "providers/workspace_provider.h"

#include "json/canonical.h"
#include "json/writer.h"

namespace kivora {

void WorkspaceProvider::addCalendarSchedule(const std::string &dateKey, json::Object schedule)
{
    _edit(WorkspaceChanges::schedules, [&] {
        _editScheduleDay(dateKey).push_back(
            json::RawText(json::toText(json::Value(std::move(schedule)))));
    });
}

void WorkspaceProvider::deleteCalendarSchedule(const std::string &dateKey,
                                               std::string_view scheduleId)
{
    _edit(WorkspaceChanges::schedules, [&] {
        // The key stays, with an empty list, even when its last schedule goes.
        std::vector<json::RawText> &day = _editScheduleDay(dateKey);
        std::erase_if(day, [&](const json::RawText &entry) {
            return json::compactStringMember(entry.text(), "id") == scheduleId;
        });
    });
}

} // namespace kivora
