// Schedules of the calendar: each day's list is kept under its date key in insertion order.

#include "providers/workspace_provider.h"

#include "json/canonical.h"
#include "json/writer.h"

namespace kivora {

void WorkspaceProvider::addCalendarSchedule(const std::string &dateKey, json::Object schedule)
{
    json::RawText text(json::toText(json::Value(std::move(schedule))));
    std::vector<json::RawText> *entries = m_store.calendarSchedules.find(dateKey);
    if (entries)
        entries->push_back(std::move(text));
    else
        m_store.calendarSchedules.insertOrAssign(dateKey, {std::move(text)});
    m_changes.scheduleDates.insert(dateKey);
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::schedules);
}

void WorkspaceProvider::deleteCalendarSchedule(const std::string &dateKey,
                                               std::string_view scheduleId)
{
    std::vector<json::RawText> kept;
    if (const std::vector<json::RawText> *entries = m_store.calendarSchedules.find(dateKey)) {
        for (const json::RawText &entry : *entries)
            if (json::compactStringMember(entry.text(), "id") != scheduleId)
                kept.push_back(entry);
    }
    // The key stays, with an empty list, even when its last schedule goes.
    m_store.calendarSchedules.insertOrAssign(dateKey, std::move(kept));
    m_changes.scheduleDates.insert(dateKey);
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::schedules);
}

} // namespace kivora
