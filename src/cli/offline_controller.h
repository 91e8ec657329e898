#pragma once

#include "platform/preferences_store.h"
#include "platform/scheduler.h"
#include "providers/workspace_provider.h"

#include <memory>

namespace kivora::cli {

// The app's controller over one document read from a file, for commands that change a document
// the way the app would (its edit path, its rules) and print the result. Nothing is stored:
// the preferences store keeps nothing, timers never fire, and the pending save is dropped.
class OfflineController {
public:
    OfflineController(WorkspaceStore store, const Clock &clock);
    ~OfflineController();
    OfflineController(const OfflineController &) = delete;
    OfflineController &operator=(const OfflineController &) = delete;

    WorkspaceProvider &provider() { return *m_provider; }

private:
    class NoPreferences final : public PreferencesStore {
    public:
        void open() override {}
        std::optional<std::string> read(std::string_view) override { return std::nullopt; }
        void write(std::string_view, std::string_view) override {}
    };
    class NoTimers final : public Scheduler {
    public:
        TimerId startOneShot(std::chrono::milliseconds, std::function<void()>) override
        {
            return ++m_last;
        }
        void cancel(TimerId) override {}
        void post(std::function<void()>) override {}

    private:
        TimerId m_last = 0;
    };

    NoPreferences m_preferences;
    NoTimers m_scheduler;
    std::unique_ptr<WorkspaceProvider> m_provider;
};

} // namespace kivora::cli
