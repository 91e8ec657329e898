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
    : m_services(services), m_clock(services.clock), m_scheduler(services.scheduler),
      m_storage(services.preferences, services.clock, services.scheduler,
                {std::move(services.dataDirectory), std::move(services.fallbackDirectory)}),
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
        return {StorageService::load(services.preferences, services.clock,
                                     {services.dataDirectory, services.fallbackDirectory},
                                     {.firstScreenFirst = true}),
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
        m_loadError = StorageError(StorageErrorKind::other, {}, "unknown error");
        try {
            if (preloaded->failure)
                std::rethrow_exception(preloaded->failure);
        } catch (const StorageError &e) {
            m_loadError = e;
        } catch (const std::exception &e) {
            m_loadError = StorageError(StorageErrorKind::other, {}, e.what());
        } catch (...) {
        }
        notifyListeners(WorkspaceChanges::store);
        return;
    }
    _replaceStore(std::move(preloaded->loaded->store));
    m_unreadable = std::move(preloaded->loaded->unreadable);
    m_recoveryCopy = std::move(preloaded->loaded->recoveryCopy);
    m_readRemainingBlocks = std::move(preloaded->loaded->readRemainingBlocks);
    if (m_readRemainingBlocks)
        // Started anyway a second after the load, for a window that is never shown.
        m_remainingBlocksTimer =
            m_scheduler.startOneShot(std::chrono::seconds(1), [alive = std::weak_ptr(m_alive)] {
                if (const auto self = alive.lock()) {
                    (*self)->m_remainingBlocksTimer.reset();
                    (*self)->_startReadingRemainingBlocks();
                }
            });
    m_loadError.reset();

    m_currentPageId = m_store.startPageId();
    m_isLoading = false;
    notifyListeners(WorkspaceChanges::store);
}

void WorkspaceProvider::firstScreenShown()
{
    _startReadingRemainingBlocks();
}

void WorkspaceProvider::_startReadingRemainingBlocks()
{
    if (!m_readRemainingBlocks)
        return;
    if (m_remainingBlocksTimer)
        m_scheduler.cancel(*std::exchange(m_remainingBlocksTimer, std::nullopt));
    m_remainingBlocks = std::make_unique<Task<RemainingBlocks>>(
        m_scheduler, std::exchange(m_readRemainingBlocks, {}),
        [this](std::optional<RemainingBlocks> rest, std::exception_ptr error) {
            // The read refuses with a result of its own; anything else is a fault of ours.
            if (error)
                std::rethrow_exception(error);
            _takeRemainingBlocks(std::move(*rest));
        });
}

WorkspaceStore &WorkspaceProvider::_wholeStore()
{
    if (m_readRemainingBlocks || m_remainingBlocks) {
        _startReadingRemainingBlocks();
        m_remainingBlocks->finishNow();
    }
    return m_store;
}

void WorkspaceProvider::_takeRemainingBlocks(RemainingBlocks rest)
{
    // Dropped once this returns: its thread has ended, only its hand-back is left.
    auto finished = std::move(m_remainingBlocks);
    if (rest.blocks) {
        m_store.blocks = std::move(*rest.blocks);
        // The cache's fill covered the first screen's blocks only; it is made again for all.
        m_searchIndex.prepare(m_store, m_scheduler);
    } else {
        // A block the first read did not look into cannot be read: the document is
        // unreadable after all, and goes aside as it would have at once.
        _replaceStore(std::move(rest.instead->store));
        m_unreadable = std::move(rest.instead->unreadable);
        m_currentPageId = m_store.startPageId();
    }
    notifyListeners(WorkspaceChanges::store);
}

void WorkspaceProvider::_replaceStore(WorkspaceStore store)
{
    m_store = std::move(store);
    m_searchIndex.prepare(m_store, m_scheduler);
}

void WorkspaceProvider::navigateToPage(std::string_view pageId)
{
    if (!m_store.pages.contains(pageId))
        return;
    _edit(
        WorkspaceChanges::navigation,
        [&] {
            m_showCalendar = false;
            m_currentPageId = std::string(pageId);
            m_store.pages.find(pageId)->lastVisitedAt = m_clock.now();
        },
        History::none);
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
    ++m_changeCount;
    m_store.sourceIsItsText = false;
    const Timestamp now = m_clock.now();
    if (!m_oldestUnsavedChange)
        m_oldestUnsavedChange = now;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::microseconds(now.micros - m_oldestUnsavedChange->micros));
    const auto left = std::chrono::milliseconds(longestUnsavedWait) - waited;
    _startSaveTimer(std::clamp(left, std::chrono::milliseconds(0), autoSaveDelay));
}

void WorkspaceProvider::_startSaveTimer(std::chrono::milliseconds delay)
{
    if (m_saveTimer)
        m_scheduler.cancel(*m_saveTimer);
    m_saveTimer = m_scheduler.startOneShot(delay, [this] {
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
    WorkspaceStore &whole = _wholeStore();
    ++m_savesInFlight;
    m_oldestUnsavedChange.reset();
    const std::uint64_t saving = m_changeCount;
    m_handedOverChangeCount = saving;
    notifyListeners(WorkspaceChanges::saveState);
    try {
        std::weak_ptr<WorkspaceProvider *> alive = m_alive;
        m_storage.saveWorkspace(whole, [alive, saving](std::optional<StorageError> error) {
            if (auto self = alive.lock())
                (*self)->_onSaveFinished(saving, std::move(error));
        });
    } catch (const StorageError &e) {
        // Opening the store failed before anything reached the disk.
        _onSaveFinished(saving, e);
    } catch (const std::exception &e) {
        // Serialising failed (out of memory, above all); nothing reached the disk either.
        _onSaveFinished(saving, StorageError(StorageErrorKind::other, {}, e.what()));
    }
}

void WorkspaceProvider::_onSaveFinished(std::uint64_t changeCount,
                                        std::optional<StorageError> error)
{
    // With overlapping saves the flag stays up until the last one has finished, so the
    // screens never claim "saved" while a write is still under way.
    --m_savesInFlight;
    if (!error) {
        m_savedChangeCount = std::max(m_savedChangeCount, changeCount);
        m_failedSaves = 0;
    } else if (!m_saveTimer && !m_disposed) {
        // The changes stay unsaved and are tried again by themselves, sooner after a first
        // failure and then less and less often; a change or Control+S tries at once.
        _startSaveTimer(retryDelays[std::min(m_failedSaves, retryDelays.size() - 1)]);
        ++m_failedSaves;
    }
    m_lastSaveError = std::move(error);
    notifyListeners(WorkspaceChanges::saveState);
    if (m_savesInFlight == 0)
        for (const auto &after : std::exchange(m_afterWrites, {}))
            after(m_lastSaveError);
}

void WorkspaceProvider::saveForQuit(QuitSaveDone done)
{
    if (m_saveTimer) {
        m_scheduler.cancel(*m_saveTimer);
        m_saveTimer.reset();
    }
    m_afterWrites.push_back(std::move(done));
    // A write under way that holds every change is waited for, not written again.
    if (m_changeCount != m_handedOverChangeCount ||
        (m_savesInFlight == 0 && m_lastSaveError && hasUnsavedChanges())) {
        _save();
        return;
    }
    if (m_savesInFlight == 0)
        m_scheduler.post([alive = std::weak_ptr(m_alive)] {
            if (const auto self = alive.lock(); self && (*self)->m_savesInFlight == 0)
                for (const auto &after : std::exchange((*self)->m_afterWrites, {}))
                    after(std::nullopt);
        });
}

void WorkspaceProvider::quitWithin(std::chrono::milliseconds patience,
                                   std::function<void(QuitOutcome)> done)
{
    struct Quit {
        std::function<void(QuitOutcome)> done;
        std::optional<Scheduler::TimerId> timer;
    };
    auto quit = std::make_shared<Quit>(Quit{std::move(done), std::nullopt});
    // Whichever comes first, the store's answer or the end of the patience, ends the quit.
    quit->timer = m_scheduler.startOneShot(patience, [alive = std::weak_ptr(m_alive), quit] {
        const auto self = alive.lock();
        if (!self)
            return;
        quit->timer.reset();
        (*self)->stopWaitingForTheStore();
        StorageError error = (*self)->m_lastSaveError.value_or(
            StorageError(StorageErrorKind::busy, {}, "the store did not answer in time"));
        std::exchange(quit->done, {})((*self)->_recoverForQuit(std::move(error)));
    });
    saveForQuit([this, quit](std::optional<StorageError> error) {
        if (!quit->done)
            return;
        m_scheduler.cancel(*std::exchange(quit->timer, std::nullopt));
        std::exchange(quit->done, {})(error ? _recoverForQuit(std::move(*error)) : QuitOutcome{});
    });
}

WorkspaceProvider::QuitOutcome WorkspaceProvider::_recoverForQuit(StorageError error)
{
    QuitOutcome outcome{std::move(error), {}, std::nullopt};
    try {
        outcome.recoveryCopy = writeRecoveryCopy();
    } catch (const FileError &e) {
        outcome.copyError = e;
    }
    return outcome;
}

void WorkspaceProvider::stopWaitingForTheStore()
{
    m_storage.stopWaiting();
}

std::string WorkspaceProvider::writeRecoveryCopy()
{
    return m_storage.writeRecoveryCopy(_wholeStore());
}

void WorkspaceProvider::updateWorkspaceName(std::string_view name)
{
    _edit(WorkspaceChanges::settings, [&] {
        const std::string_view cleaned = trimWhitespace(name);
        std::string renamed = cleaned.empty() ? "My Kivora" : std::string(cleaned);
        if (renamed == m_store.workspaceName)
            return;
        m_edit->workspaceName = m_edit->workspaceName.value_or(m_store.workspaceName);
        m_store.workspaceName = std::move(renamed);
    });
}

void WorkspaceProvider::setTheme(std::string theme)
{
    // A look is a preference, not an edit of the work.
    _edit(
        WorkspaceChanges::settings, [&] { m_store.settings.theme = std::move(theme); },
        History::none);
}

void WorkspaceProvider::dispose()
{
    if (m_disposed)
        return;
    // The reading thread ends before what it reads into goes.
    m_remainingBlocks.reset();
    m_readRemainingBlocks = {};
    if (m_remainingBlocksTimer)
        m_scheduler.cancel(*std::exchange(m_remainingBlocksTimer, std::nullopt));
    m_disposed = true;
    if (m_saveTimer) {
        m_scheduler.cancel(*m_saveTimer);
        m_saveTimer.reset();
    }
    m_storage.waitForWrites();
    m_listeners.clear();
}

} // namespace kivora
