/*
 * Exercises the SQLite preferences store on real database files in temporary folders: round trips,
 * file modes, the write-ahead log's size, lock contention and a file deleted under an open store.
 * A store is constructed with a path, then opened, and only then read or written. Locks and
 * misshapen tables are made through the plain SQLite C API, so the store meets them as another
 * program's work. Failures arrive as StorageError values and are checked mainly by kind. The last
 * test checks the mapping from codes to kinds alone, with no database.
 */
#include "services/sqlite_preferences_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <thread>

using namespace kivora;
using kivora::testing::TempDir;

namespace {

// Drops the file type bits so that the result compares directly with an octal mode. The struct
// starts zeroed, so a path that stat cannot reach gives 0, which fails a comparison with 0600.
mode_t modeOf(const std::filesystem::path &p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(SqlitePreferencesStore, KeepsValuesAcrossReopeningInAPrivateFile)
{
    TempDir dir;
    const auto file = dir.path() / "kivora.sqlite3";
    // 20 << 20 is 20 * 1,048,576 = 20,971,520 bytes.
    const std::string big(20 << 20, 'x');
    {
        SqlitePreferencesStore store(file);
        store.open();
        // A key that was never written reads as nullopt, not as an empty string or an error.
        EXPECT_EQ(store.read("kivora_workspace"), std::nullopt);
        store.write("kivora_workspace", "첫 번째");
        store.write("kivora_workspace", "{\"한글\":\"✨\"}");
        store.write("other", big);
        // Large values are read by another path, also while they sit in the write-ahead log.
        EXPECT_EQ(store.read("other"), big);
        // The new value is three bytes longer, the UTF-8 length of 끝, so a read that kept the
        // earlier length or contents would fail the next check.
        store.write("other", big + "끝");
        EXPECT_EQ(store.read("other"), big + "끝");
        store.write("other", big);
    }
    EXPECT_EQ(modeOf(file), 0600u);
    // The files SQLite keeps beside the database carry the same user data, so the rule covers the
    // whole folder. 0077 selects the group and other bits: 0644 would leave 044 and fail, 0600
    // leaves 0.
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(modeOf(entry.path()) & 0077, 0u) << entry.path();

    SqlitePreferencesStore again(file);
    again.open();
    EXPECT_EQ(again.read("kivora_workspace"), "{\"한글\":\"✨\"}");
    EXPECT_EQ(again.read("other"), big);

    // The write-ahead log does not stay as large as the values it carried.
    again.write("kivora_workspace", big);
    auto wal = file;
    // += appends without a separator, where / would make a child path; the result is
    // kivora.sqlite3-wal, SQLite's name for the log.
    wal += "-wal";
    // file_size throws for a missing file, so the log must exist and be empty while the store is
    // still open.
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);
}

TEST(SqlitePreferencesStore, TightensTheModeOfAnExistingFile)
{
    TempDir dir;
    const auto file = dir.path() / "kivora.sqlite3";
    {
        SqlitePreferencesStore store(file);
        store.open();
    }
    ::chmod(file.c_str(), 0644);
    SqlitePreferencesStore store(file);
    store.open();
    EXPECT_EQ(modeOf(file), 0600u);
}

// Runs SQL on a database file as another program would.
void runSql(const std::filesystem::path &file, const char *sql)
{
    sqlite3 *db = nullptr;
    // sqlite3_open creates a missing file, so a case can start from an empty folder. A fatal
    // assertion leaves this helper only; the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Each way a database can fail the app, as it is met: a kind the app can word for the user, the
// file's path, and SQLite's own words for the log (never "not an error").
TEST(SqlitePreferencesStore, FailuresAreStorageErrorsOfTheirKind)
{
    struct Case {
        // Also selects the path: the loop compares it with "no such folder", so renaming that case
        // changes what it tests.
        const char *name;
        // Prepares the file (or leaves it absent) before the store opens it.
        std::function<void(const std::filesystem::path &)> prepare;
        // False where the table itself passes open and only the stored value is wrong, so that the
        // read is the first to meet it.
        bool failsOnOpen;
        StorageErrorKind kind;
        // A fragment looked for in detail(), not the whole text. "ON CONFLICT" is from SQLite's
        // refusal of an upsert whose target column has no unique constraint.
        const char *detail;
    } cases[] = {
        {"no such folder", [](const auto &) {}, true, StorageErrorKind::missing,
         "No such file or directory"},
        {"not a database",
         [](const auto &file) {
             std::FILE *f = std::fopen(file.c_str(), "w");
             // The file needs content: SQLite takes an empty file for a new database, but rejects
             // one whose first bytes are not its header string.
             std::fputs("this is not a database file, only text that fills its header......", f);
             std::fclose(f);
         },
         true, StorageErrorKind::notADatabase, "not a database"},
        {"a view",
         [](const auto &file) {
             // The view has the right name and both columns, so a check of column names alone
             // would accept it.
             runSql(file, "CREATE VIEW preferences AS SELECT 'k' AS key, 'v' AS value");
         },
         true, StorageErrorKind::unexpectedTable, "view"},
        {"no value column",
         [](const auto &file) { runSql(file, "CREATE TABLE preferences(key TEXT PRIMARY KEY)"); },
         true, StorageErrorKind::unexpectedTable, "value"},
        {"keys not unique",
         [](const auto &file) { runSql(file, "CREATE TABLE preferences(key TEXT, value TEXT)"); },
         true, StorageErrorKind::unexpectedTable, "ON CONFLICT"},
        {"a NULL value",
         [](const auto &file) {
             runSql(file, "CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT);"
                          "INSERT INTO preferences VALUES('kivora_workspace', NULL)");
         },
         false, StorageErrorKind::unexpectedTable, "NULL"},
        {"an integer value",
         [](const auto &file) {
             // The value column has no declared type, so SQLite keeps 42 as an integer. A TEXT
             // column would have stored it as the text '42'.
             runSql(file, "CREATE TABLE preferences(key TEXT PRIMARY KEY, value);"
                          "INSERT INTO preferences VALUES('kivora_workspace', 42)");
         },
         false, StorageErrorKind::unexpectedTable, "integer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = std::string(c.name) == "no such folder"
                              ? dir.path() / "gone" / "kivora.sqlite3"
                              : dir.path() / "kivora.sqlite3";
        c.prepare(file);
        SqlitePreferencesStore store(file);
        try {
            store.open();
            // Reached when open did not throw. The read must then throw, so passing it as well is
            // a failure in every case.
            EXPECT_FALSE(c.failsOnOpen) << "opened";
            store.read("kivora_workspace");
            ADD_FAILURE() << "read";
        } catch (const StorageError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_EQ(e.path(), file.string());
            EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.detail();
        }
    }
}

TEST(SqlitePreferencesStore, AWriteWaitsForAHeldDatabaseAndOutlivesADeletedFile)
{
    TempDir dir;
    const auto file = dir.path() / "kivora.sqlite3";
    SqlitePreferencesStore store(file, std::chrono::milliseconds(50));
    store.open();
    store.write("k", "first");

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once, without any statement that writes.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        store.write("k", "second");
        ADD_FAILURE() << "written while another program held the database";
    } catch (const StorageError &e) {
        EXPECT_EQ(e.kind(), StorageErrorKind::busy) << e.what();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    store.write("k", "second");
    EXPECT_EQ(store.read("k"), "second") << "a failed write leaves the store usable";

    // A program that must end stops waiting, a write that already waits included: with an hour
    // to wait, this test ends only because it does.
    {
        SqlitePreferencesStore patient(file, std::chrono::hours(1));
        patient.open();
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread writer([&] {
            try {
                patient.write("k", "never");
                ADD_FAILURE() << "written while another program held the database";
            } catch (const StorageError &e) {
                EXPECT_EQ(e.kind(), StorageErrorKind::busy) << e.what();
            }
        });
        // Lets the writer reach its wait first. A writer that starts later must be turned away
        // too, or the join would last the hour.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        patient.stopWaiting();
        // Joined before the ROLLBACK, which would free the lock and let the write succeed, and
        // before the scope destroys the store the thread uses.
        writer.join();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(other);

    // A database deleted while the app runs is made anew by the next save, not written into
    // the deleted file, where no later start would find it; without its folder the save fails.
    std::filesystem::remove(file);
    store.write("k", "third");
    {
        // A second store finds the file by its path, so it sees the value only if the write went
        // to a file that bears this name now.
        SqlitePreferencesStore reader(file);
        reader.open();
        EXPECT_EQ(reader.read("k"), "third");
    }
    std::filesystem::remove_all(dir.path());
    try {
        store.write("k", "fourth");
        ADD_FAILURE() << "written without a folder";
    } catch (const StorageError &e) {
        EXPECT_EQ(e.kind(), StorageErrorKind::missing) << e.what();
    }
}

TEST(SqlitePreferencesStore, KindsFollowSqlitesCodesAndTheSystemsErrorNumbers)
{
    struct Case {
        // May be an extended code, whose low byte is the primary one: SQLITE_BUSY_SNAPSHOT is 517,
        // and 517 & 0xff is 5, SQLITE_BUSY. The extended part can decide: SQLITE_READONLY_DBMOVED
        // is missing, while plain SQLITE_READONLY is noPermission.
        int sqlite;
        // An errno value, or 0 for none. It settles codes that say too little: SQLITE_IOERR_WRITE
        // is diskFull with ENOSPC but noPermission with EROFS.
        int system;
        StorageErrorKind kind;
    } cases[] = {
        {SQLITE_BUSY_SNAPSHOT, 0, StorageErrorKind::busy},
        {SQLITE_LOCKED, 0, StorageErrorKind::busy},
        {SQLITE_FULL, 0, StorageErrorKind::diskFull},
        {SQLITE_IOERR_WRITE, ENOSPC, StorageErrorKind::diskFull},
        {SQLITE_IOERR_FSYNC, EDQUOT, StorageErrorKind::diskFull},
        {SQLITE_CANTOPEN, EACCES, StorageErrorKind::noPermission},
        {SQLITE_READONLY, 0, StorageErrorKind::noPermission},
        {SQLITE_IOERR_WRITE, EROFS, StorageErrorKind::noPermission},
        {SQLITE_READONLY_DBMOVED, 0, StorageErrorKind::missing},
        {SQLITE_CANTOPEN, ENOTDIR, StorageErrorKind::missing},
        {SQLITE_CORRUPT, 0, StorageErrorKind::notADatabase},
        {SQLITE_TOOBIG, 0, StorageErrorKind::tooBig},
        {SQLITE_IOERR_READ, EIO, StorageErrorKind::other},
        {SQLITE_CANTOPEN, 0, StorageErrorKind::other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(storageErrorKindOf(c.sqlite, c.system), c.kind) << c.sqlite << " " << c.system;
}

} // namespace
