#pragma once

#include "calendar/ics.h"
#include "erd/sql_generator.h"
#include "erd/sql_import.h"
#include "markdown/markdown_block.h"
#include "models/block_model.h"
#include "models/calendar_schedule.h"
#include "models/page_model.h"
#include "platform/scheduler.h"
#include "providers/save_state.h"
#include "providers/workspace_changes.h"
#include "providers/workspace_edit.h"
#include "providers/workspace_error.h"
#include "search/search_index.h"
#include "services/storage_service.h"
#include "services/task.h"
#include "text/text_splice.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kivora {

class Clock;
class FileDialogs;
class PreferencesStore;

// What reading the stored workspace gave: the workspace, or why the store could not be opened
// or read.
struct PreloadedWorkspace {
    std::optional<LoadResult> loaded;
    std::exception_ptr failure; // set when nothing was loaded
};

// The one controller of the application: owns the live workspace, performs every change to
// it, saves it and tells its listeners when to redraw. Every change goes one way, through
// `_edit`: the blocks are read if they are not yet, the change is made in place and recorded
// as it goes (what it touched, as it was), the save is scheduled, and the listeners are told
// once.
class WorkspaceProvider {
public:
    // What the controller needs from outside; the references must outlive it.
    struct Services {
        PreferencesStore &preferences;
        const Clock &clock;
        Scheduler &scheduler;
        std::filesystem::path dataDirectory; // the database's folder: copies of what it lost
        FileDialogs *fileDialogs = nullptr;  // the native open and save dialogs, if any
        // Where a copy of unsaved work goes when the data folder will not take it.
        std::filesystem::path fallbackDirectory = {};
    };

    // A change is saved once nothing has changed for this long...
    static constexpr auto autoSaveDelay = std::chrono::milliseconds(600);
    // ...and at the latest this long after the first change not yet saved, so someone who
    // types without a pause never has more than a few seconds of work at stake.
    static constexpr auto longestUnsavedWait = std::chrono::seconds(2);
    // How long a failed save waits before it is tried again by itself; the last wait repeats.
    static constexpr std::array<std::chrono::milliseconds, 4> retryDelays{
        std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(5),
        std::chrono::seconds(30)};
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
    const std::optional<StorageError> &loadError() const { return m_loadError; }
    // What the controller was made with, for reading the store again on another thread.
    const Services &services() const { return m_services; }
    // Set when the stored document could not be read and was backed up at start-up.
    const std::optional<UnreadableDocument> &unreadableDocument() const { return m_unreadable; }
    // Changes made since the last save that reached the disk; they stay until one does.
    bool hasUnsavedChanges() const { return m_changeCount != m_savedChangeCount; }
    SaveState saveState() const
    {
        if (isSaving())
            return SaveState::saving;
        return m_lastSaveError && hasUnsavedChanges() ? SaveState::failed : SaveState::saved;
    }
    // The error of the most recent save, cleared by the next successful one.
    const std::optional<StorageError> &lastSaveError() const { return m_lastSaveError; }
    // Unsaved work an earlier run had to leave in a file of its own, newer than the stored
    // workspace (see StorageService::findRecoveryCopy).
    const std::optional<std::string> &recoveryCopy() const { return m_recoveryCopy; }

    // --- listeners
    using ListenerId = std::uint64_t;
    // Told what changed after every operation that changes what a screen shows.
    using Listener = std::function<void(const WorkspaceChanges &changes)>;
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // --- start-up, navigation, saving, settings
    // The slow half of start-up: opens the preferences store and reads the stored document. It
    // touches no controller, so the host runs it on a worker thread while the window is built
    // and hands the result to initialize(). Never throws.
    static PreloadedWorkspace preload(const Services &services);
    // Shows the preloaded workspace, or reads the store now when nothing was preloaded.
    void initialize(std::optional<PreloadedWorkspace> preloaded = std::nullopt);
    // The first screen of the workspace has been painted: the blocks it did not need may be
    // read now (see LoadResult::readRemainingBlocks).
    void firstScreenShown();
    void navigateToPage(std::string_view pageId);
    void navigateToCalendar();
    std::vector<const PageRecord *> getRecentPagesList() const;
    // Saves at once; the pending auto-save, if any, does not run.
    void saveNow();
    // For quitting: hands every unsaved change to the store now, without waiting for it. `done`
    // runs on the UI thread (through the scheduler) once every write handed over has finished,
    // with the store's error, or nothing when everything is saved. A save that failed before is
    // tried again.
    using QuitSaveDone = std::function<void(std::optional<StorageError> error)>;
    void saveForQuit(QuitSaveDone done);
    // How a quit that cannot ask the user ended: saved (no error), or with the unsaved work in
    // a recovery copy (its path), or lost (the copy's error as well).
    struct QuitOutcome {
        std::optional<StorageError> saveError;
        std::string recoveryCopy;
        std::optional<FileError> copyError;
    };
    // A quit that cannot ask (a signal, the session ending): saves as saveForQuit does, but when
    // the store has not answered within `patience`, or refuses, stops waiting for it (see
    // stopWaitingForTheStore) and writes the unsaved work to a recovery copy instead.
    void quitWithin(std::chrono::milliseconds patience, std::function<void(QuitOutcome)> done);
    // From now on a write that finds the store held by another program fails at once instead
    // of waiting for it: for a quit that goes ahead without the store.
    void stopWaitingForTheStore();
    // Writes the workspace to a file of its own for work that cannot be saved before the program
    // ends (see StorageService::writeRecoveryCopy). Returns its path. Throws FileError.
    std::string writeRecoveryCopy();
    void updateWorkspaceName(std::string_view name);
    void setTheme(std::string theme);
    // Stops saving and notifying, after waiting for the writes under way. A change not yet
    // saved is dropped: quitting calls saveForQuit() first, or chose not to save.
    void dispose();

    // --- pages (workspace_provider_pages.cpp). Unknown ids make every operation a no-op.
    // The returned page lives in the store until the next change of the page map.
    const PageRecord &createPage(PageType type, std::optional<std::string> parentId = {});
    void updatePageTitle(std::string_view pageId, std::string title);
    // The same as a field reports a key: the change alone, made in place.
    void updatePageTitle(std::string_view pageId, const TextSplice &change);
    void updatePageIcon(std::string_view pageId, std::string emoji);
    void toggleFavorite(std::string_view pageId);
    void archivePage(std::string_view pageId);
    void restorePage(std::string_view pageId);
    void deletePermanently(std::string_view pageId);
    std::vector<const PageRecord *> rootPages() const;
    // The pages at the top of the sidebar's tree: the top-level pages, then, in the page
    // table's order, every page out of the trash that the tree would not reach otherwise
    // (its parent was deleted for good or is in the trash), each lost branch from its top.
    std::vector<const PageRecord *> treeRootPages() const;
    std::vector<const PageRecord *> favoritePages() const;
    std::vector<const PageRecord *> archivedPages() const;
    // The page's children that exist and are not in the trash, in their stored order.
    std::vector<const PageRecord *> visibleChildren(std::string_view pageId) const;
    // The page's ancestors from the top down, ending with the page itself.
    std::vector<const PageRecord *> breadcrumb(std::string_view pageId) const;

    // --- blocks (workspace_provider_blocks.cpp)
    // The stored block parsed, or nothing when no block has that id.
    std::optional<BlockModel> block(std::string_view blockId) const;
    // Throws WorkspaceError "Page not found: <id>".
    BlockModel createBlock(std::string_view pageId,
                           std::optional<std::string_view> afterBlockId = {});
    void deleteBlock(std::string_view blockId);
    void convertBlockType(std::string_view blockId, BlockType type);
    void reorderBlocks(std::string_view pageId, std::size_t from, std::size_t to);
    // Schedules the save but does not notify: typing must not rebuild the screens.
    void updateBlockText(std::string_view blockId, std::string text);
    // The same as a field reports a key: the change alone, made in the block's record in place,
    // so a key costs what it changed however long the text. Tells nothing, as above.
    void updateBlockText(std::string_view blockId, const TextSplice &change);
    void toggleTodo(std::string_view blockId);

    // --- boards (workspace_provider_boards.cpp)
    // Throws WorkspaceError "Page not found: <id>".
    BlockModel createBoardColumn(std::string_view pageId);
    std::vector<BlockModel> getBoardColumns(std::string_view pageId) const;
    std::vector<BlockModel> getColumnCards(std::string_view columnId) const;
    // Throws WorkspaceError "Column not found: <id>".
    BlockModel createBoardCard(std::string_view pageId, std::string_view columnId,
                               std::string title);
    void moveCard(std::string_view cardId, std::string_view columnId, std::int64_t index);
    void deleteBoardCard(std::string_view cardId);
    void deleteBoardColumn(std::string_view columnId);
    void updateBoardCardTitle(std::string_view cardId, std::string title);
    // A key in the card window's title: the change alone, made in the card's text in place, and
    // the content page's title following it.
    void updateBoardCardTitle(std::string_view cardId, const TextSplice &change);
    void updateBoardCardEmoji(std::string_view cardId, std::string emoji);

    // --- diagrams and designs (workspace_provider_canvas.cpp).
    // Canvas edits schedule the save but do not notify: the canvas already shows them. Each is
    // recorded as the bytes of the document that differ, so a moved table in a large diagram
    // costs the history a few bytes.
    // A key typed into a name on a canvas joins the keys before it into one word-sized step,
    // as typing in a note does; any other canvas edit is a step of its own.
    enum class CanvasEditKind { step, typing };
    std::optional<BlockModel> getErdCanvasBlock(std::string_view pageId) const;
    // `itemId`: the table or element changed, where taking the change back shows it.
    void updateErdCanvasData(std::string_view pageId, std::string text,
                             CanvasEditKind kind = CanvasEditKind::step, std::string itemId = {});
    std::optional<BlockModel> getDesignCanvasBlock(std::string_view pageId) const;
    void updateDesignCanvasData(std::string_view pageId, std::string text,
                                CanvasEditKind kind = CanvasEditKind::step,
                                std::string itemId = {});

    // --- SQL into a diagram (workspace_provider_sql_import.cpp). The SQL is read before
    // anything changes: SqlImportError leaves the workspace as it was. Ids come from the clock.
    // Adds the tables of `sql` to the diagram of the diagram page `pageId` (see
    // mergeImportedSchema); the result's relations include those to the page's own tables,
    // which are no longer outside references. Throws WorkspaceError (pageNotFound) when there is no diagram page
    // of that id, and json::FormatError, changing nothing, when its diagram cannot be read.
    SqlImportResult importSqlIntoPage(std::string_view pageId, std::string_view sql,
                                      SqlDbType dialect, bool replaceSameName);
    struct SqlPageImport {
        std::string pageId;
        SqlImportResult result;
    };
    // A new diagram page holding the tables of `sql`, shown as the current page; one step of
    // the history with its diagram.
    SqlPageImport createErdPageFromSql(std::string_view sql, SqlDbType dialect,
                                       std::optional<std::string> parentId = {});

    // --- calendar (workspace_provider_calendar.cpp)
    void addCalendarSchedule(const std::string &dateKey, const CalendarSchedule &schedule);
    // Replaces the schedule with the same id, in its place; nothing when the day has none.
    void updateCalendarSchedule(const std::string &dateKey, const CalendarSchedule &schedule);
    void deleteCalendarSchedule(const std::string &dateKey, std::string_view scheduleId);

    // --- search (workspace_provider_search.cpp): at most 20 results, best first.
    std::vector<SearchResult> search(std::string_view query);

    // --- files (workspace_provider_files.cpp)
    // The path written, or nothing when the user cancelled. Throws FileError.
    std::optional<std::string> exportToJsonFile();
    // The .json file the user picks in the open dialog, or nothing when they cancelled.
    std::optional<std::string> chooseWorkspaceFile();
    // The workspace in the file at `path`, read whole and checked to be storable. It touches
    // nothing of the live workspace, so a large file can be read on another thread. Throws
    // FileError, json::FormatError, or StorageError (tooBig) for one the store could not hold.
    WorkspaceStore readWorkspaceFile(const std::string &path) const;
    // Puts `store` in place of the whole workspace, with no current page, and saves it at once;
    // the search cache is filled again once that save is written.
    void replaceWorkspace(WorkspaceStore store);
    // The three above in a row: true when a workspace was loaded, false when the user chose no
    // file. Whatever throws leaves the live workspace as it was.
    bool importFromJsonFile();

    // --- Markdown and iCalendar (workspace_provider_interchange.cpp)
    // The page as Markdown, its links addressed as in the workspace's folder (see
    // planMarkdownFolder); nothing for an unknown page.
    std::optional<std::string> pageMarkdown(std::string_view pageId,
                                            SqlDbType dialect = SqlDbType::postgresql) const;
    // Markdown text as blocks, a link to a page of this workspace as a page link. Throws
    // json::FormatError (notUtf8) for bytes that are no UTF-8 text.
    std::vector<MarkdownBlock> markdownBlocks(std::string_view markdown) const;
    // A .md file as a page to import: read whole, checked to be UTF-8. Throws FileError (EILSEQ
    // for a file that is no UTF-8 text: it is refused as a file, whatever it holds).
    MarkdownDocument readMarkdownFile(const std::string &path) const;
    // The same from the text of the file at `path`, read elsewhere (on another thread).
    MarkdownDocument markdownDocument(std::string_view text, const std::string &path) const;
    // A note page at the end of the top level holding the blocks, opened; its id. One step.
    std::string importMarkdownPage(std::string title, const std::vector<MarkdownBlock> &blocks);
    // A paste: the blocks after `afterBlockId`, or at the end when it is not on the page; the
    // ids made, in order. One step. Throws WorkspaceError when there is no such page.
    std::vector<std::string> insertMarkdownBlocks(std::string_view pageId,
                                                  std::optional<std::string_view> afterBlockId,
                                                  const std::vector<MarkdownBlock> &blocks);
    // A paste the user chose to take as Markdown: `pasted`, which the paste put at `position`
    // (UTF-16 units) of the block's text, leaves the text and comes back as blocks after the
    // block. One step, so one undo puts the pasted text back. Nothing changes, and no ids come
    // back, when the block's text no longer holds `pasted` there. Throws json::FormatError
    // (notUtf8) as markdownBlocks does.
    std::vector<std::string> convertPastedMarkdown(std::string_view blockId, std::size_t position,
                                                   std::string_view pasted);
    // The workspace's schedules as iCalendar, in the zone of its settings.
    std::string calendarIcs() const;
    struct CalendarImport {
        std::size_t added = 0;
        std::size_t duplicates = 0;         // the same UID on the same day was there already
        std::size_t eventsWithoutStart = 0; // events the library could not place
        std::size_t occurrencesLeftOut = 0; // beyond mostOccurrencesPerEvent
    };
    // The events of an iCalendar text as schedules (see icsToSchedules), each with its UID kept
    // under "uid"; an event whose UID a schedule of that day has already (or the UID the export
    // gives that schedule) is not added again. One step. Throws IcsError, before anything
    // changes, for a text that is no iCalendar.
    CalendarImport importCalendarSchedules(std::string_view icsText);

    // Each of these asks with the native dialog and gives the path written or chosen, or nothing
    // when the user cancelled. The exports throw FileError.
    // The page as TITLE.md (its title as a safe file name); nothing for an unknown page.
    std::optional<std::string> exportPageToMarkdownFile(std::string_view pageId);
    // The schedules as kivora_calendar.ics.
    std::optional<std::string> exportCalendarToIcsFile();
    std::optional<std::string> chooseMarkdownFile();
    std::optional<std::string> chooseIcsFile();
    // A folder to write the whole workspace into as Markdown (see writeMarkdownFolder).
    std::optional<std::string> chooseMarkdownFolder();
    // A copy of the whole workspace, every block read, for work on another thread that reads
    // it while the live one goes on changing (a folder export): copying costs a fraction of
    // what converting every page does.
    WorkspaceStore snapshot();

    // --- history (workspace_provider_edits.cpp)
    // How much of it is kept: the oldest steps go first once there are more, or they hold more.
    static constexpr std::size_t historySteps = 1000;
    static constexpr std::size_t historyBytes = std::size_t(64) << 20;
    // Typing into one text within this of the last key, and not after a blank, is one step.
    static constexpr auto typingStepPause = std::chrono::seconds(1);

    // Puts back what the latest change not undone changed (redo: what the latest undo undid),
    // as an edit of its own: saved and told like any other, and shown where it was made (the
    // page opened, or the calendar). Where it was made, or nothing when there was nothing to.
    std::optional<WorkspaceEdit::Where> undo();
    std::optional<WorkspaceEdit::Where> redo();
    bool canUndo() const { return !m_undone.empty(); }
    bool canRedo() const { return !m_redone.empty(); }
    // The latest step, for an offer to take just that one back; 0 when there is none.
    std::uint64_t latestStep() const { return m_undone.empty() ? 0 : m_undone.back().id; }
    std::size_t historyStepCount() const { return m_undone.size(); }

private:
    // The one way to change the workspace. Runs `change` with the blocks read and what it
    // touches recorded (through the helpers below), then schedules the save when something
    // changed and tells the listeners `flags` (nothing when 0). A change that touched nothing
    // leaves no step in the history.
    // A change of stored state the user does not take for an edit (visiting a page) is made
    // the same way but leaves no step: History::none.
    enum class History { step, none };
    template <class Change>
    decltype(auto) _edit(std::uint32_t flags, Change &&change, History history = History::step);
    // Record what they touch before they change it; they record nothing outside an edit.
    // A page to change in place; null when there is none.
    PageRecord *_editPage(std::string_view pageId);
    PageRecord &_addPage(PageRecord page);
    void _removePage(std::string_view pageId);
    std::vector<std::string> &_editRootPageIds();
    std::vector<json::RawText> &_editScheduleDay(const std::string &dateKey);
    void _recordTyping(std::string_view id, bool isPageTitle, const TextSplice &change,
                       std::string_view before, Timestamp updatedAt);
    // A canvas text replaced by `after`: recorded as the bytes that differ, then replaced.
    void _recordCanvasText(std::string_view blockId, std::string &text, std::string after,
                           Timestamp updatedAt, bool joins);
    void _recordBlock(std::string_view blockId);
    // Ends the edit under way: keeps it in the history and saves it when it changed something
    // (a change without history is saved always), and tells `flags`.
    void _finishEdit(WorkspaceEdit edit, std::uint32_t flags, History history);
    // Puts back what `edit` recorded, recording what that changes in turn; the flags to tell.
    std::uint32_t _restore(const WorkspaceEdit &edit, WorkspaceEdit &undoing);
    // Keeps a step, merged into the one before when both are typing of one word; drops the
    // oldest beyond the bounds.
    void _keepStep(WorkspaceEdit step);
    // Puts a step back and shows where it was made; the step that makes it again.
    WorkspaceEdit _applyStep(const WorkspaceEdit &step);
    void _forgetHistory();

    // Every block write goes through here, so derived data (the search cache) stays current
    // and the next notification names the block.
    void _putBlock(const BlockModel &block);
    void _putBlock(std::string id, RawBlock block);
    void _removeBlock(std::string_view blockId);
    // The page's list of block ids changed; the next notification says so.
    void _touchBlockList(std::string_view pageId);
    // Stores a canvas page's whole document; no notification, the canvas shows it already.
    void _updateCanvasText(std::string_view pageId, PageType pageType, BlockType type,
                           std::string text, CanvasEditKind kind, std::string itemId);
    void _deleteCardAndContentPage(std::string_view cardId);
    // Replaces the whole store (start-up, import).
    void _replaceStore(WorkspaceStore store);

    // Every change calls this: it counts the change and sets the save's timer.
    void _scheduleAutoSave();
    // The store with every block read. A store read for its first screen holds only that
    // screen's blocks until the rest arrives from the reading thread; whatever reads other
    // blocks, writes any, or saves takes the store from here, which waits for them, so nothing
    // can save or change a half-read workspace.
    WorkspaceStore &_wholeStore();
    // Starts the read of the blocks the first screen did not need, once.
    void _startReadingRemainingBlocks();
    void _takeRemainingBlocks(RemainingBlocks rest);
    void _startSaveTimer(std::chrono::milliseconds delay);
    void _save();
    void _onSaveFinished(std::uint64_t changeCount, std::optional<StorageError> error);
    // After a failed or unanswered quit save: the recovery copy, or why there is none.
    QuitOutcome _recoverForQuit(StorageError error);
    // Tells the listeners `flags` and the blocks and block lists touched since the last call.
    void notifyListeners(std::uint32_t flags);

    const Services m_services;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    StorageService m_storage;
    WorkspaceStore m_store;
    std::optional<std::string> m_currentPageId;
    bool m_isLoading = true;
    bool m_showCalendar = false;
    int m_savesInFlight = 0;
    std::optional<Scheduler::TimerId> m_saveTimer;
    std::uint64_t m_changeCount = 0;           // changes since start-up
    std::uint64_t m_savedChangeCount = 0;      // of those, the ones on disk
    std::uint64_t m_handedOverChangeCount = 0; // of those, the ones a save has taken
    // Told once no write is left under way.
    std::vector<std::function<void(const std::optional<StorageError> &)>> m_afterWrites;
    // When the oldest change not yet handed to a save was made.
    std::optional<Timestamp> m_oldestUnsavedChange;
    std::size_t m_failedSaves = 0; // in a row; chooses the wait before the next try
    std::optional<StorageError> m_loadError;
    std::optional<UnreadableDocument> m_unreadable;
    std::optional<StorageError> m_lastSaveError;
    std::optional<std::string> m_recoveryCopy;
    // The read of the blocks a first screen did not need: waiting to start (a second after the
    // load at the latest, or once the first screen is shown), then under way until it is in.
    std::function<RemainingBlocks()> m_readRemainingBlocks;
    std::optional<Scheduler::TimerId> m_remainingBlocksTimer;
    std::unique_ptr<Task<RemainingBlocks>> m_remainingBlocks;
    bool m_disposed = false;
    FileDialogs *m_fileDialogs;
    // Lower-cased block texts for search, filled on a worker whenever a workspace is loaded and
    // dropped per block on writes.
    mutable SearchIndex m_searchIndex;

    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    WorkspaceChanges m_changes; // the blocks and lists touched since the last notification
    ListenerId m_nextListenerId = 1;
    // Completions posted by the storage writer check this, so none reaches a dead controller.
    std::shared_ptr<WorkspaceProvider *> m_alive = std::make_shared<WorkspaceProvider *>(this);
    WorkspaceEdit *m_edit = nullptr;     // the edit under way, recording what it touches
    std::deque<WorkspaceEdit> m_undone;  // the history, oldest first
    std::vector<WorkspaceEdit> m_redone; // what undo took back, the latest last
    std::size_t m_undoneBytes = 0;       // what the history holds
    bool m_stepClosed = false; // the latest step takes no more typing (it was just redone)
    std::uint64_t m_nextStepId = 1;
};

template <class Change>
decltype(auto) WorkspaceProvider::_edit(std::uint32_t flags, Change &&change, History history)
{
    _wholeStore();
    if (m_edit) // inside another edit: part of it
        return change();
    WorkspaceEdit edit;
    if (history == History::step)
        m_edit = &edit;
    try {
        if constexpr (std::is_void_v<decltype(change())>) {
            change();
            _finishEdit(std::move(edit), flags, history);
        } else {
            decltype(auto) result = change();
            _finishEdit(std::move(edit), flags, history);
            return result;
        }
    } catch (...) {
        // What it did before it threw is kept, and saved, but nobody is told mid-way.
        _finishEdit(std::move(edit), 0, history);
        throw;
    }
}

} // namespace kivora
