#pragma once

#include "models/page_model.h"
#include "platform/scheduler.h"
#include "services/storage_service.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

class Clock;
class PreferencesStore;

// The one controller of the application: owns the live workspace, performs every change to
// it, saves it and tells its listeners when to redraw. Every change follows one pattern:
// change the store in place, `_scheduleAutoSave()`, then notify.
class WorkspaceProvider {
public:
    // What the controller needs from outside; the references must outlive it.
    struct Services {
        PreferencesStore &preferences;
        const Clock &clock;
        Scheduler &scheduler;
        std::filesystem::path dataDirectory; // where unreadable documents are backed up
    };

    static constexpr auto autoSaveDelay = std::chrono::milliseconds(600);
    static constexpr std::size_t recentPagesLimit = 6;

    explicit WorkspaceProvider(Services services);
    ~WorkspaceProvider();
    WorkspaceProvider(const WorkspaceProvider &) = delete;
    WorkspaceProvider &operator=(const WorkspaceProvider &) = delete;

    // --- state the screens read
    const WorkspaceStore &store() const { return m_store; }
    const std::optional<std::string> &currentPageId() const { return m_currentPageId; }
    const PageRecord *currentPage() const;
    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_savesInFlight > 0; }
    bool showCalendar() const { return m_showCalendar; }
    // Why the preferences store could not be opened or read; loading then never finishes.
    const std::optional<std::string> &loadError() const { return m_loadError; }
    // Set when the stored document could not be read and was backed up at start-up.
    const std::optional<UnreadableDocument> &unreadableDocument() const { return m_unreadable; }
    // The error of the most recent save, cleared by the next successful one.
    const std::optional<std::string> &lastSaveError() const { return m_lastSaveError; }

    // --- listeners
    using ListenerId = std::uint64_t;
    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);

    // --- start-up, navigation, saving, settings
    void initialize();
    void navigateToPage(std::string_view pageId);
    void navigateToCalendar();
    std::vector<const PageRecord *> getRecentPagesList() const;
    // Saves at once; the pending auto-save, if any, does not run.
    void saveNow();
    void updateWorkspaceName(std::string_view name);
    void setTheme(std::string theme);
    // Writes a pending change and waits for every write, then stops notifying. Call on quit.
    void dispose();

private:
    void _scheduleAutoSave();
    void _save();
    void _onSaveFinished(std::optional<std::string> error);
    void notifyListeners();

    const Clock &m_clock;
    Scheduler &m_scheduler;
    StorageService m_storage;
    WorkspaceStore m_store;
    std::optional<std::string> m_currentPageId;
    bool m_isLoading = true;
    bool m_showCalendar = false;
    int m_savesInFlight = 0;
    std::optional<Scheduler::TimerId> m_saveTimer;
    std::optional<std::string> m_loadError;
    std::optional<UnreadableDocument> m_unreadable;
    std::optional<std::string> m_lastSaveError;
    bool m_disposed = false;

    std::vector<std::pair<ListenerId, std::function<void()>>> m_listeners;
    ListenerId m_nextListenerId = 1;
    // Completions posted by the storage writer check this, so none reaches a dead controller.
    std::shared_ptr<WorkspaceProvider *> m_alive = std::make_shared<WorkspaceProvider *>(this);
};

} // namespace kivora
