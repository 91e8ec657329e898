// Start-up, navigation, recent pages, saving and settings of the controller.

#include "providers/workspace_provider.h"

#include "platform/clock.h"
#include "platform/preferences_store.h"
#include "text/trim.h"

#include <algorithm>
#include <utility>

namespace kivora {

namespace {

// Pages that are not in the trash and were opened at least once, most recent first.
std::vector<const PageRecord *> visitedPagesNewestFirst(const WorkspaceStore &store)
{
    std::vector<const PageRecord *> pages;
    for (const auto &[id, page] : store.pages)
        if (!page.isArchived && page.lastVisitedAt)
            pages.push_back(&page);
    std::stable_sort(pages.begin(), pages.end(), [](const PageRecord *a, const PageRecord *b) {
        return *a->lastVisitedAt > *b->lastVisitedAt;
    });
    return pages;
}

} // namespace

WorkspaceProvider::WorkspaceProvider(Services services)
    : m_clock(services.clock), m_scheduler(services.scheduler),
      m_storage(services.preferences, services.clock, services.scheduler,
                std::move(services.dataDirectory)),
      m_store(WorkspaceStore::create(services.clock)), m_fileDialogs(services.fileDialogs)
{
}

WorkspaceProvider::~WorkspaceProvider()
{
    dispose();
}

const PageRecord *WorkspaceProvider::currentPage() const
{
    return m_currentPageId ? m_store.pages.find(*m_currentPageId) : nullptr;
}

WorkspaceProvider::ListenerId WorkspaceProvider::addListener(Listener listener)
{
    const ListenerId id = m_nextListenerId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void WorkspaceProvider::removeListener(ListenerId id)
{
    std::erase_if(m_listeners, [id](const auto &entry) { return entry.first == id; });
}

void WorkspaceProvider::notifyListeners(std::uint32_t flags)
{
    WorkspaceChanges changes = std::exchange(m_changes, {});
    changes.flags |= flags;
    if (m_disposed)
        return;
    // A listener may add or remove listeners while it runs.
    const auto listeners = m_listeners;
    for (const auto &[id, listener] : listeners)
        listener(changes);
}

void WorkspaceProvider::_touchBlockList(std::string_view pageId)
{
    m_changes.blockListPages.emplace(pageId);
}

PreloadedWorkspace WorkspaceProvider::preload(const Services &services)
{
    try {
        return {StorageService::load(services.preferences, services.clock, services.dataDirectory),
                nullptr};
    } catch (...) {
        // StorageError above all; whatever else fails here also leaves nothing to show.
        return {std::nullopt, std::current_exception()};
    }
}

void WorkspaceProvider::initialize(std::optional<PreloadedWorkspace> preloaded)
{
    m_isLoading = true;
    notifyListeners(WorkspaceChanges::store);
    if (!preloaded) {
        try {
            m_storage.init();
            preloaded = PreloadedWorkspace{m_storage.loadWorkspace(), nullptr};
        } catch (...) {
            preloaded = PreloadedWorkspace{std::nullopt, std::current_exception()};
        }
    }
    if (!preloaded->loaded) {
        // Without its store the workspace cannot be shown or saved safely: stay in the loader
        // and say why.
        m_loadError = "unknown error";
        try {
            if (preloaded->failure)
                std::rethrow_exception(preloaded->failure);
        } catch (const std::exception &e) {
            m_loadError = e.what();
        } catch (...) {
        }
        notifyListeners(WorkspaceChanges::store);
        return;
    }
    _replaceStore(std::move(preloaded->loaded->store));
    m_unreadable = std::move(preloaded->loaded->unreadable);
    m_loadError.reset();

    m_currentPageId.reset();
    if (!m_store.rootPageIds.empty()) {
        const auto visited = visitedPagesNewestFirst(m_store);
        m_currentPageId = visited.empty() ? m_store.rootPageIds.front() : visited.front()->id;
    }
    m_isLoading = false;
    notifyListeners(WorkspaceChanges::store);
}

void WorkspaceProvider::_replaceStore(WorkspaceStore store)
{
    m_store = std::move(store);
    m_searchIndex.prepare(m_store);
}

void WorkspaceProvider::navigateToPage(std::string_view pageId)
{
    PageRecord *page = m_store.pages.find(pageId);
    if (!page)
        return;
    m_showCalendar = false;
    m_currentPageId = std::string(pageId);
    page->lastVisitedAt = m_clock.now();
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::navigation);
}

void WorkspaceProvider::navigateToCalendar()
{
    m_showCalendar = true;
    m_currentPageId.reset();
    notifyListeners(WorkspaceChanges::navigation);
}

std::vector<const PageRecord *> WorkspaceProvider::getRecentPagesList() const
{
    auto pages = visitedPagesNewestFirst(m_store);
    if (pages.size() > recentPagesLimit)
        pages.resize(recentPagesLimit);
    return pages;
}

void WorkspaceProvider::_scheduleAutoSave()
{
    if (m_saveTimer)
        m_scheduler.cancel(*m_saveTimer);
    m_saveTimer = m_scheduler.startOneShot(autoSaveDelay, [this] {
        m_saveTimer.reset();
        _save();
    });
}

void WorkspaceProvider::saveNow()
{
    if (m_saveTimer) {
        m_scheduler.cancel(*m_saveTimer);
        m_saveTimer.reset();
    }
    _save();
}

void WorkspaceProvider::_save()
{
    ++m_savesInFlight;
    notifyListeners(WorkspaceChanges::saveState);
    try {
        std::weak_ptr<WorkspaceProvider *> alive = m_alive;
        m_storage.saveWorkspace(m_store, [alive](std::optional<StorageError> error) {
            if (auto self = alive.lock())
                (*self)->_onSaveFinished(error ? std::optional<std::string>(error->what())
                                               : std::nullopt);
        });
    } catch (const std::exception &e) {
        // Serialising or opening the store failed before anything reached the disk.
        _onSaveFinished(std::string(e.what()));
    }
}

void WorkspaceProvider::_onSaveFinished(std::optional<std::string> error)
{
    // With overlapping saves the flag stays up until the last one has finished, so the
    // screens never claim "saved" while a write is still under way.
    --m_savesInFlight;
    m_lastSaveError = std::move(error);
    notifyListeners(WorkspaceChanges::saveState);
}

void WorkspaceProvider::updateWorkspaceName(std::string_view name)
{
    const std::string_view cleaned = trimWhitespace(name);
    m_store.workspaceName = cleaned.empty() ? "My Kivora" : std::string(cleaned);
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::settings);
}

void WorkspaceProvider::setTheme(std::string theme)
{
    m_store.settings.theme = std::move(theme);
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::settings);
}

void WorkspaceProvider::dispose()
{
    if (m_disposed)
        return;
    // A change made in the last 600 ms is written now instead of being dropped with the timer.
    if (m_saveTimer)
        saveNow();
    m_storage.waitForWrites();
    m_disposed = true;
    m_listeners.clear();
    // The last write's outcome still arrives through the scheduler and is recorded in
    // lastSaveError(), so the host can tell the user when the final save failed.
}

} // namespace kivora
