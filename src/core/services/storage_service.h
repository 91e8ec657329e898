#pragma once

#include "models/page_model.h"
#include "platform/file_dialogs.h"
#include "platform/preferences_store.h"
#include "services/background_writer.h"

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kivora {

class Clock;
class PreferencesStore;
class Scheduler;

// A stored document that could not be read. The text was copied to `backupPath` before the
// default workspace took its place, so the first save cannot destroy it.
struct UnreadableDocument {
    json::FormatError error;              // why it could not be read, naming the bad value
    std::string backupPath;               // empty when the copy could not be written
    std::optional<FileError> backupError; // why the copy could not be written
};

struct LoadResult;

// The rest of a document read for its first screen: its blocks, or, when one of them turns out
// unreadable, the load to use instead (the default workspace, the document copied aside).
struct RemainingBlocks {
    std::optional<OrderedMap<RawBlock>> blocks;
    std::shared_ptr<LoadResult> instead;
};

struct LoadResult {
    WorkspaceStore store;
    // Set when `store` holds only the blocks of its first screen: the read of the rest, for a
    // task to run once the first screen is shown. Building and painting the first screen would
    // otherwise share the processor, the page faults and the allocator with that read.
    std::function<RemainingBlocks()> readRemainingBlocks;
    std::optional<UnreadableDocument> unreadable;
    // A copy of unsaved work that an earlier run wrote when it could not save before it ended,
    // newer than the stored workspace: offered to the user, never loaded or deleted unasked.
    std::optional<std::string> recoveryCopy;
};

// How a stored document is read at start-up: a large one can show its first screen before all
// its blocks are read (see LoadResult::remainingBlocks).
struct LoadOptions {
    bool firstScreenFirst = false;
    // Below this, a document reads whole in well under a frame's worth of the start.
    std::size_t firstScreenFirstFrom = std::size_t(4) << 20;
};

// Where the storage service writes beside the database: copies of unreadable documents and of
// unsaved work go to `data`, the folder of the database; unsaved work goes to `fallback` (the
// user's state or cache folder) when `data` will not take it.
struct StorageFolders {
    std::filesystem::path data;
    std::filesystem::path fallback;
};

// Keeps the workspace between runs as one JSON document under one preferences key.
class StorageService {
public:
    static constexpr std::string_view storageKey = "kivora_workspace";

    // Called on the UI thread with the write's error, or nothing when it succeeded.
    using SaveDone = std::function<void(std::optional<StorageError> error)>;

    StorageService(PreferencesStore &prefs, const Clock &clock, Scheduler &scheduler,
                   StorageFolders folders);

    // Opens the preferences store. Throws StorageError.
    void init();
    // The stored workspace, or the default one when nothing usable is stored. Writes nothing
    // to the store. Throws StorageError when the store itself fails.
    LoadResult loadWorkspace();
    // The same, without a service: opens `prefs` and reads it. Touches nothing else, so it may
    // run on any thread while nothing else uses `prefs`' connection to its file.
    static LoadResult load(PreferencesStore &prefs, const Clock &clock,
                           const StorageFolders &folders, LoadOptions options = {});
    // Stamps `store.lastSyncedAt`, serialises the document on this thread and hands it to the
    // background writer, so the caller never waits for the disk. A store whose source document
    // is its own text (see WorkspaceStore::sourceIsItsText) hands that text over instead.
    void saveWorkspace(WorkspaceStore &store, SaveDone done);
    // Blocks until every handed-over document is written.
    void waitForWrites();
    // See PreferencesStore::stopWaiting.
    void stopWaiting() { m_prefs.stopWaiting(); }

    // Writes the document of `store` to a new private file "kivora_workspace-unsaved-<time>.json"
    // beside the database, or in the fallback folder when that will not take it: for changes that
    // could not be saved when the program had to end. Returns the file's path. Throws FileError.
    std::string writeRecoveryCopy(const WorkspaceStore &store);
    // The newest such copy in the folders written after `storedAt`, the time the stored document
    // was saved.
    static std::optional<std::string> findRecoveryCopy(const StorageFolders &folders,
                                                       Timestamp storedAt);
    // Throws StorageError (tooBig) when a document of that many bytes could not be stored: an
    // import checks this before it replaces the workspace, and every save before it writes.
    void ensureStorable(std::size_t documentBytes) const;

    // The first-run workspace: "시작하기" with six welcome blocks, "프로젝트" and "노트".
    static WorkspaceStore createDefault(const Clock &clock);

private:
    void ensureOpen();

    PreferencesStore &m_prefs;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    StorageFolders m_folders;
    bool m_opened = false;
    BackgroundWriter m_writer;
};

} // namespace kivora
