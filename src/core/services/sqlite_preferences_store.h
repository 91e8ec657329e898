#pragma once

#include "platform/preferences_store.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>

struct sqlite3;

namespace kivora {

// The preferences store on disk: one SQLite database with one key/value table. Every write is
// one transaction, so a crash leaves the old value or the new one, never half of either. The
// file (and its journal) are readable by the owner only. Every failure is a StorageError whose
// kind comes from SQLite's result code and the system's error number.
class SqlitePreferencesStore final : public PreferencesStore {
public:
    // Called with the buffer a stored value is about to be read into, before any of it is
    // written: the host may ask the system to back a large one with large pages.
    using PrepareBuffer = std::function<void(void *data, std::size_t size)>;

    // `busyTimeout`: how long a write waits for another program that holds the database.
    explicit SqlitePreferencesStore(std::filesystem::path file,
                                    std::chrono::milliseconds busyTimeout = std::chrono::seconds(5),
                                    PrepareBuffer prepareReadBuffer = {});
    ~SqlitePreferencesStore() override;
    SqlitePreferencesStore(const SqlitePreferencesStore &) = delete;
    SqlitePreferencesStore &operator=(const SqlitePreferencesStore &) = delete;

    void open() override;
    std::optional<std::string> read(std::string_view key) override;
    void write(std::string_view key, std::string_view value) override;
    void stopWaiting() override { m_stopWaiting = true; }

    const std::filesystem::path &file() const { return m_file; }

private:
    // The connection's error of the call that just failed. Take it before anything else uses
    // the connection: the next call replaces it, after a success with "not an error".
    StorageError currentError(const char *what) const;
    [[noreturn]] void fail(StorageErrorKind kind, const std::string &detail) const;
    void openLocked();
    void reopenIfMoved();
    void exec(const char *sql, const char *what);
    void checkTable();
    std::string readValue(std::int64_t rowid);
    // SQLite's busy handler: true while the store may go on waiting for another program's lock.
    static int keepWaiting(void *store, int timesCalled);

    std::filesystem::path m_file;
    std::chrono::milliseconds m_busyTimeout;
    PrepareBuffer m_prepareReadBuffer;
    sqlite3 *m_db = nullptr;
    std::mutex m_mutex;
    std::atomic<bool> m_stopWaiting = false;
    bool m_checkpointing = false;                         // a checkpoint never waits for a reader
    std::chrono::steady_clock::time_point m_waitingSince; // of the statement that waits
};

// The kind of a failure from SQLite's (extended) result code and, for failures of the file
// system, the system's error number.
StorageErrorKind storageErrorKindOf(int sqliteResult, int systemErrno);

} // namespace kivora
