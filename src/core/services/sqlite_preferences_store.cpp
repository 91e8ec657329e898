#include "services/sqlite_preferences_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kivora {

namespace {

// Finalizes a statement on every path out of a function.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

constexpr const char *selectSql = "SELECT rowid, typeof(value) FROM preferences WHERE key = ?";
constexpr const char *upsertSql = "INSERT INTO preferences(key, value) VALUES(?, ?) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

std::optional<StorageErrorKind> kindOfErrno(int systemErrno)
{
    switch (systemErrno) {
    case ENOSPC:
    case EDQUOT:
        return StorageErrorKind::diskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return StorageErrorKind::noPermission;
    case ENOENT:
    case ENOTDIR:
    case ESTALE:
        return StorageErrorKind::missing;
    default:
        return std::nullopt;
    }
}

} // namespace

StorageErrorKind storageErrorKindOf(int sqliteResult, int systemErrno)
{
    switch (sqliteResult & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StorageErrorKind::busy;
    case SQLITE_FULL:
        return StorageErrorKind::diskFull;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return StorageErrorKind::noPermission;
    case SQLITE_READONLY:
        // The file was deleted or renamed under the open connection: writing on would go to a
        // file nobody will ever open again.
        return sqliteResult == SQLITE_READONLY_DBMOVED ? StorageErrorKind::missing
                                                       : StorageErrorKind::noPermission;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return StorageErrorKind::notADatabase;
    case SQLITE_TOOBIG:
        return StorageErrorKind::tooBig;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return kindOfErrno(systemErrno).value_or(StorageErrorKind::other);
    default:
        return StorageErrorKind::other;
    }
}

SqlitePreferencesStore::SqlitePreferencesStore(std::filesystem::path file,
                                               std::chrono::milliseconds busyTimeout,
                                               PrepareBuffer prepareReadBuffer)
    : m_file(std::move(file)), m_busyTimeout(busyTimeout),
      m_prepareReadBuffer(std::move(prepareReadBuffer))
{
}

SqlitePreferencesStore::~SqlitePreferencesStore()
{
    sqlite3_close_v2(m_db);
}

StorageError SqlitePreferencesStore::currentError(const char *what) const
{
    if (!m_db)
        return StorageError(StorageErrorKind::other, m_file.string(),
                            std::string(what) + ": the database is not open");
    return StorageError(
        storageErrorKindOf(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db)),
        m_file.string(), std::string(what) + ": " + sqlite3_errmsg(m_db));
}

void SqlitePreferencesStore::fail(StorageErrorKind kind, const std::string &detail) const
{
    throw StorageError(kind, m_file.string(), detail);
}

void SqlitePreferencesStore::exec(const char *sql, const char *what)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw currentError(what);
}

// SQLite's own busy timeout cannot be cut short from another thread; this one is, by
// stopWaiting(), so a program that must end does not wait out another program's lock.
int SqlitePreferencesStore::keepWaiting(void *store, int timesCalled)
{
    auto *self = static_cast<SqlitePreferencesStore *>(store);
    const auto now = std::chrono::steady_clock::now();
    if (timesCalled == 0)
        self->m_waitingSince = now;
    if (self->m_stopWaiting || self->m_checkpointing ||
        now - self->m_waitingSince >= self->m_busyTimeout)
        return 0;
    constexpr int stepMs = 10;
    sqlite3_sleep(stepMs);
    return 1;
}

void SqlitePreferencesStore::open()
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        openLocked();
}

void SqlitePreferencesStore::openLocked()
{
    // Create the file ourselves so it is private from its first byte; SQLite gives its
    // journal files the database file's mode.
    const int fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        fail(kindOfErrno(error).value_or(StorageErrorKind::other),
             std::string("cannot create: ") + std::strerror(error));
    }
    ::close(fd);

    try {
        if (sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK)
            throw currentError("cannot open");
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_handler(m_db, &SqlitePreferencesStore::keepWaiting, this);
        // A workspace is one value of tens of megabytes, stored as a chain of overflow pages;
        // reading it walks the chain page by page. Large pages make the chain sixteen times
        // shorter. This only takes effect in a new file, before its first page is written.
        exec("PRAGMA page_size=65536", "cannot open");
        exec("PRAGMA journal_mode=WAL", "cannot open");
        exec("PRAGMA synchronous=FULL", "cannot open");
        exec("CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
             "cannot open");
        checkTable();
    } catch (const StorageError &) {
        // Leave the store closed, so a later open() tries again from the start.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

// A database made by something else may have a `preferences` of its own shape: a view, a table
// without a `value` column or without a unique key. Every statement the store will run is
// prepared once here, so such a file is refused when it is opened, with a reason, instead of
// failing each read or write later.
void SqlitePreferencesStore::checkTable()
{
    for (const char *sql : {selectSql, upsertSql}) {
        Statement s;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s.stmt, nullptr) != SQLITE_OK) {
            if ((sqlite3_errcode(m_db) & 0xFF) == SQLITE_ERROR)
                fail(StorageErrorKind::unexpectedTable,
                     std::string("unexpected preferences table: ") + sqlite3_errmsg(m_db));
            throw currentError("cannot open");
        }
    }
}

std::optional<std::string> SqlitePreferencesStore::read(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        throw currentError("cannot read");
    Statement s;
    if (sqlite3_prepare_v2(m_db, selectSql, -1, &s.stmt, nullptr) != SQLITE_OK ||
        sqlite3_bind_text64(s.stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) !=
            SQLITE_OK)
        throw currentError("cannot read");
    switch (sqlite3_step(s.stmt)) {
    case SQLITE_ROW: {
        // The column is declared TEXT NOT NULL, but a file written by another program may hold
        // anything; only text (or bytes) can be a document.
        const std::string_view type =
            reinterpret_cast<const char *>(sqlite3_column_text(s.stmt, 1));
        if (type != "text" && type != "blob")
            fail(StorageErrorKind::unexpectedTable,
                 "cannot read: the stored value is " +
                     std::string(type == "null" ? "NULL" : "of type " + std::string(type)));
        return readValue(sqlite3_column_int64(s.stmt, 0));
    }
    case SQLITE_DONE:
        return std::nullopt;
    default:
        throw currentError("cannot read");
    }
}

// A workspace is tens of megabytes. Read through the usual statement API, SQLite assembles the
// value in a buffer of its own from a chain of pages and we copy it once more; on this kind of
// machine each fresh 4 KiB page costs more than the bytes in it. So the value is read once,
// straight into its final buffer, which the owner may prepare first: a blob read copies each
// overflow page from the file into it directly. (Memory-mapping the file instead costs a fault
// for each of its 4 KiB pages, which took twice as long.)
std::string SqlitePreferencesStore::readValue(std::int64_t rowid)
{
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
    // Taken before the clean-up below replaces it.
    const std::optional<StorageError> error =
        ok ? std::nullopt : std::optional(currentError("cannot read"));
    sqlite3_blob_close(blob);
    if (error)
        throw *error;
    return value;
}

// An open connection writes on into a file that was deleted or renamed under it, and every save
// would then go where no start of the app will ever look. The database is made anew at its path
// instead, and the save that follows puts the whole workspace into it. While that cannot be done
// (the folder is gone too), each save fails and the next one tries again.
void SqlitePreferencesStore::reopenIfMoved()
{
    int moved = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved)
        return;
    sqlite3 *const old = std::exchange(m_db, nullptr);
    try {
        openLocked();
    } catch (const StorageError &) {
        m_db = old;
        throw;
    }
    sqlite3_close_v2(old);
}

void SqlitePreferencesStore::write(std::string_view key, std::string_view value)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        throw currentError("cannot write");
    reopenIfMoved();
    Statement s;
    const bool ok = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(m_db, upsertSql, -1, &s.stmt, nullptr) == SQLITE_OK &&
                    sqlite3_bind_text64(s.stmt, 1, key.data(), key.size(), SQLITE_STATIC,
                                        SQLITE_UTF8) == SQLITE_OK &&
                    sqlite3_bind_text64(s.stmt, 2, value.data(), value.size(), SQLITE_STATIC,
                                        SQLITE_UTF8) == SQLITE_OK &&
                    sqlite3_step(s.stmt) == SQLITE_DONE &&
                    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const StorageError error = currentError("cannot write");
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw error;
    }
    // The write-ahead log holds the whole document until it is copied into the database, and
    // SQLite keeps the file at its largest size for reuse: as large as the workspace beside it.
    // Copied and cut now, with the write safely committed; a reader that holds it back only
    // leaves it for the next save, without being waited for.
    m_checkpointing = true;
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    m_checkpointing = false;
}

} // namespace kivora
