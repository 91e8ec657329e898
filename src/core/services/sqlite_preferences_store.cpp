#include "services/sqlite_preferences_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivora {

namespace {

// Finalizes a statement on every path out of a function.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

SqlitePreferencesStore::SqlitePreferencesStore(std::filesystem::path file,
                                               PrepareBuffer prepareReadBuffer)
    : m_file(std::move(file)), m_prepareReadBuffer(std::move(prepareReadBuffer))
{
}

SqlitePreferencesStore::~SqlitePreferencesStore()
{
    sqlite3_close_v2(m_db);
}

void SqlitePreferencesStore::fail(const char *what)
{
    throw StorageError(std::string(what) + " " + m_file.string() + ": " +
                       (m_db ? sqlite3_errmsg(m_db) : "cannot open the database"));
}

void SqlitePreferencesStore::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot prepare");
}

void SqlitePreferencesStore::open()
{
    std::lock_guard lock(m_mutex);
    if (m_db)
        return;
    // Create the file ourselves so it is private from its first byte; SQLite gives its
    // journal files the database file's mode.
    const int fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        const std::string reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        throw StorageError("cannot create " + m_file.string() + ": " + reason);
    }
    ::close(fd);

    try {
        if (sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK)
            fail("cannot open");
        sqlite3_busy_timeout(m_db, 5000);
        // A workspace is one value of tens of megabytes, stored as a chain of overflow pages;
        // reading it walks the chain page by page. Large pages make the chain sixteen times
        // shorter. This only takes effect in a new file, before its first page is written.
        exec("PRAGMA page_size=65536");
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    } catch (const StorageError &) {
        // Leave the store closed, so a later open() tries again from the start.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

std::optional<std::string> SqlitePreferencesStore::read(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        throw StorageError("the preferences store is not open");
    Statement s;
    if (sqlite3_prepare_v2(m_db, "SELECT rowid FROM preferences WHERE key = ?", -1, &s.stmt,
                           nullptr) != SQLITE_OK ||
        sqlite3_bind_text64(s.stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) !=
            SQLITE_OK)
        fail("cannot read");
    switch (sqlite3_step(s.stmt)) {
    case SQLITE_ROW:
        return readValue(sqlite3_column_int64(s.stmt, 0));
    case SQLITE_DONE:
        return std::nullopt;
    default:
        fail("cannot read");
    }
}

// A workspace is tens of megabytes. Read through the usual statement API, SQLite assembles the
// value in a buffer of its own from a chain of pages and we copy it once more; on this kind of
// machine each fresh 4 KiB page costs more than the bytes in it. So the value is read once,
// straight into its final buffer, which the owner may prepare first, and the file is
// memory-mapped for the length of that read only.
std::string SqlitePreferencesStore::readValue(std::int64_t rowid)
{
    exec("PRAGMA mmap_size=1073741824");
    sqlite3_blob *blob = nullptr;
    std::string value;
    const bool ok =
        sqlite3_blob_open(m_db, "main", "preferences", "value", rowid, 0, &blob) == SQLITE_OK &&
        [&] {
            const int size = sqlite3_blob_bytes(blob);
            value.reserve(std::size_t(size));
            if (m_prepareReadBuffer)
                m_prepareReadBuffer(value.data(), value.capacity());
            value.resize(std::size_t(size));
            return sqlite3_blob_read(blob, value.data(), size, 0) == SQLITE_OK;
        }();
    sqlite3_blob_close(blob);
    exec("PRAGMA mmap_size=0");
    if (!ok)
        fail("cannot read");
    return value;
}

void SqlitePreferencesStore::write(std::string_view key, std::string_view value)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        throw StorageError("the preferences store is not open");
    Statement s;
    const bool ok = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(m_db,
                                       "INSERT INTO preferences(key, value) VALUES(?, ?) "
                                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                       -1, &s.stmt, nullptr) == SQLITE_OK &&
                    sqlite3_bind_text64(s.stmt, 1, key.data(), key.size(), SQLITE_STATIC,
                                        SQLITE_UTF8) == SQLITE_OK &&
                    sqlite3_bind_text64(s.stmt, 2, value.data(), value.size(), SQLITE_STATIC,
                                        SQLITE_UTF8) == SQLITE_OK &&
                    sqlite3_step(s.stmt) == SQLITE_DONE &&
                    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const std::string message =
            std::string("cannot write ") + m_file.string() + ": " + sqlite3_errmsg(m_db);
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StorageError(message);
    }
}

} // namespace kivora
