#pragma once

#include "models/page_model.h"
#include "platform/file_dialogs.h"
#include "platform/preferences_store.h"
#include "services/background_writer.h"

#include <filesystem>
#include <functional>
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

struct LoadResult {
    WorkspaceStore store;
    std::optional<UnreadableDocument> unreadable;
};

// Keeps the workspace between runs as one JSON document under one preferences key.
class StorageService {
public:
    static constexpr std::string_view storageKey = "kivora_workspace";

    // Called on the UI thread with the write's error, or nothing when it succeeded.
    using SaveDone = std::function<void(std::optional<StorageError> error)>;

    // `backupDirectory` receives copies of unreadable documents (beside the database).
    StorageService(PreferencesStore &prefs, const Clock &clock, Scheduler &scheduler,
                   std::filesystem::path backupDirectory);

    // Opens the preferences store. Throws StorageError.
    void init();
    // The stored workspace, or the default one when nothing usable is stored. Writes nothing
    // to the store. Throws StorageError when the store itself fails.
    LoadResult loadWorkspace();
    // Stamps `store.lastSyncedAt`, serialises the document on this thread and hands it to the
    // background writer, so the caller never waits for the disk.
    void saveWorkspace(WorkspaceStore &store, SaveDone done);
    // Blocks until every handed-over document is written.
    void waitForWrites();
    // Throws StorageError (tooBig) when a document of that many bytes could not be stored: an
    // import checks this before it replaces the workspace, and every save before it writes.
    void ensureStorable(std::size_t documentBytes) const;

    // The first-run workspace: "시작하기" with six welcome blocks, "프로젝트" and "노트".
    static WorkspaceStore createDefault(const Clock &clock);

private:
    void ensureOpen();
    std::optional<UnreadableDocument> backUpUnreadable(const std::string &text,
                                                       json::FormatError error);

    PreferencesStore &m_prefs;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    std::filesystem::path m_backupDirectory;
    bool m_opened = false;
    BackgroundWriter m_writer;
};

} // namespace kivora
