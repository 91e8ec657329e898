// Schedules of the calendar: each day's list is kept under its date key in insertion order.

#include "providers/workspace_provider.h"

namespace kivora {

void WorkspaceProvider::addCalendarSchedule(const std::string &dateKey, json::Object schedule)
{
    std::vector<json::Object> *entries = m_store.calendarSchedules.find(dateKey);
    if (entries)
        entries->push_back(std::move(schedule));
    else
        m_store.calendarSchedules.insertOrAssign(dateKey, {std::move(schedule)});
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::schedules);
}

void WorkspaceProvider::deleteCalendarSchedule(const std::string &dateKey,
                                               std::string_view scheduleId)
{
    std::vector<json::Object> kept;
    if (const std::vector<json::Object> *entries = m_store.calendarSchedules.find(dateKey)) {
        for (const json::Object &entry : *entries) {
            const json::Value *id = entry.find("id");
            if (!(id && id->isString() && id->asString() == scheduleId))
                kept.push_back(entry);
        }
    }
    // The key stays, with an empty list, even when its last schedule goes.
    m_store.calendarSchedules.insertOrAssign(dateKey, std::move(kept));
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::schedules);
}

} // namespace kivora
