#pragma once

#include "platform/clock.h"
#include "platform/preferences_store.h"
#include "platform/qt_scheduler.h"
#include "providers/workspace_provider.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <map>
#include <mutex>
#include <optional>
#include <string>

// Keeps values in memory. Writes arrive on the storage writer's thread, reads on the test's.
class MemoryPreferencesStore final : public kivora::PreferencesStore {
public:
    // When set, open() fails with this message, as a database that cannot be opened would.
    std::optional<std::string> openError;

    void open() override
    {
        if (openError)
            throw kivora::StorageError(*openError);
    }
    std::optional<std::string> read(std::string_view key) override
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_values.find(std::string(key));
        return it == m_values.end() ? std::nullopt : std::optional(it->second);
    }
    void write(std::string_view key, std::string_view value) override
    {
        const std::lock_guard lock(m_mutex);
        m_values[std::string(key)] = std::string(value);
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

// A controller on real Qt timers over an in-memory store, with a private backup folder.
struct TestWorkspace {
    MemoryPreferencesStore preferences;
    kivora::SystemClock clock;
    QtScheduler scheduler;
    QTemporaryDir dataDirectory;
    kivora::WorkspaceProvider provider{
        {preferences, clock, scheduler, dataDirectory.path().toStdString()}};
};

// Runs everything queued so far: what a turn of the event loop would deliver, without waiting.
inline void nextTurn()
{
    QCoreApplication::sendPostedEvents();
}
