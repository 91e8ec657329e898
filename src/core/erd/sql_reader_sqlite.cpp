// SQLite reads its own dialect: the statements run, one by one, in a private in-memory database,
// and the tables are read back with its pragmas. The text is outside input, so the database can
// do nothing but hold a schema: it lives in memory only (no file name, no URI), loads no
// extension, attaches nothing, and an authorizer lets a statement through only when it creates a
// table in that database (with the indexes of its own keys); everything else, ATTACH and PRAGMA
// included, fails to compile and is skipped. A step limit ends any statement that runs long.

#include "erd/sql_schema.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace kivora::sqlimport {

namespace {

// A statement may run this many virtual machine steps; creating a table takes a few dozen.
constexpr int stepsPerCheck = 1000;
constexpr int checksPerStatement = 1000;

struct Guard {
    enum class Phase { running, reading };
    Phase phase = Phase::running;
    std::string createdTable; // by the statement that runs, if it made one
    int checks = 0;
};

bool isMain(const char *database)
{
    return database && std::strcmp(database, "main") == 0;
}

bool named(const char *s, const char *wanted)
{
    return s && sqlite3_stricmp(s, wanted) == 0;
}

int authorize(void *user, int action, const char *a, const char *b, const char *database,
              const char *)
{
    (void)b;
    Guard &guard = *static_cast<Guard *>(user);
    if (guard.phase == Guard::Phase::reading) {
        // Our own reads: the schema table and three pragmas, as table-valued functions.
        switch (action) {
        case SQLITE_SELECT:
            return SQLITE_OK;
        case SQLITE_READ:
            return isMain(database) ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_UPDATE:
            // Asked while a pragma's table function is compiled, which reads the schema table
            // again; a SELECT writes nothing whatever it is asked.
            return isMain(database) && named(a, "sqlite_master") ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_PRAGMA:
            return (named(a, "table_xinfo") || named(a, "foreign_key_list") ||
                    named(a, "index_list")) &&
                           isMain(database)
                       ? SQLITE_OK
                       : SQLITE_DENY;
        default:
            return SQLITE_DENY;
        }
    }
    switch (action) {
    case SQLITE_CREATE_TABLE:
        if (!isMain(database))
            return SQLITE_DENY;
        // AUTOINCREMENT makes SQLite's own sqlite_sequence beside the table.
        if (guard.createdTable.empty() && a && std::strncmp(a, "sqlite_", 7) != 0)
            guard.createdTable = a;
        return SQLITE_OK;
    case SQLITE_CREATE_INDEX:
        // Only the indexes SQLite makes for a table's own PRIMARY KEY and UNIQUE; a name of
        // that form is refused in CREATE INDEX.
        return isMain(database) && a && std::strncmp(a, "sqlite_autoindex_", 17) == 0 ? SQLITE_OK
                                                                                      : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
        // Creating a table writes its row of the schema table.
        return isMain(database) && named(a, "sqlite_master") ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ:
        return isMain(database) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        // Named by a CHECK or a default, which creating a table only checks: nothing here
        // runs a function, since every statement that would (SELECT, INSERT, …) is refused.
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

int progress(void *user)
{
    Guard &guard = *static_cast<Guard *>(user);
    return ++guard.checks > checksPerStatement ? 1 : 0;
}

struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Database = std::unique_ptr<sqlite3, Closer>;
using Query = std::unique_ptr<sqlite3_stmt, Closer>;

Database openPrivateDatabase(Guard &guard)
{
    sqlite3 *raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(":memory:", &raw, flags, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot open an in-memory SQLite database");
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(raw, SQLITE_LIMIT_SQL_LENGTH, static_cast<int>(maxSqlImportBytes));
    // Temporary tables and sorts stay in memory too; set before the authorizer, which would
    // refuse the pragma.
    sqlite3_exec(raw, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(raw, authorize, &guard);
    sqlite3_progress_handler(raw, stepsPerCheck, progress, &guard);
    return db;
}

Query prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot read the schema back: ") + sqlite3_errmsg(db));
    return Query(raw);
}

std::string columnText(sqlite3_stmt *q, int i)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(q, i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(q, i))) : "";
}

class SqliteReader {
public:
    SqliteReader(std::string_view text, const Script &script) : m_text(text), m_script(script) {}

    Schema run()
    {
        m_db = openPrivateDatabase(m_guard);
        std::vector<std::pair<std::string, const Statement *>> created;
        for (const Statement &s : m_script.statements) {
            // Only a CREATE statement can make a table: nothing else is even compiled (the
            // authorizer would refuse it as well).
            const bool create = s.kept && m_script.code[s.first].isWord("CREATE");
            if (auto table = create ? execute(s) : std::nullopt)
                created.emplace_back(std::move(*table), &s);
            else
                m_schema.skip(s);
        }
        m_guard.phase = Guard::Phase::reading;
        m_guard.checks = -1000000; // our own reads are bounded by the schema's size
        if (!created.empty()) {
            m_columns = prepare(m_db.get(), "SELECT name, type, \"notnull\", dflt_value, pk "
                                            "FROM pragma_table_xinfo(?1, 'main') ORDER BY cid");
            // SQLite lists a table's foreign keys last declared first.
            m_keys = prepare(m_db.get(), "SELECT id, \"table\", \"from\" FROM "
                                         "pragma_foreign_key_list(?1, 'main') ORDER BY id DESC, "
                                         "seq");
            m_indexes = prepare(m_db.get(), "SELECT origin FROM pragma_index_list(?1, 'main')");
        }
        for (const auto &[name, statement] : created)
            readTable(name, *statement);
        return std::move(m_schema);
    }

private:
    // The table a statement created, or none when it failed, was refused or made none.
    std::optional<std::string> execute(const Statement &s)
    {
        m_guard.createdTable.clear();
        m_guard.checks = 0;
        sqlite3_stmt *raw = nullptr;
        const int rc = sqlite3_prepare_v3(m_db.get(), m_text.data() + s.begin,
                                          static_cast<int>(s.end - s.begin), 0, &raw, nullptr);
        Query query(raw);
        if (rc != SQLITE_OK || !query)
            return std::nullopt;
        int step = SQLITE_ROW;
        while (step == SQLITE_ROW)
            step = sqlite3_step(query.get());
        if (step != SQLITE_DONE || m_guard.createdTable.empty())
            return std::nullopt;
        return m_guard.createdTable;
    }

    void readTable(const std::string &name, const Statement &statement)
    {
        Table *table = m_schema.addTable(name, statement);
        if (!table)
            return;
        sqlite3_stmt *columns = bound(m_columns, name);
        while (sqlite3_step(columns) == SQLITE_ROW) {
            Column c;
            c.name = columnText(columns, 0);
            c.type = columnText(columns, 1);
            c.notNull = sqlite3_column_int(columns, 2) != 0;
            if (sqlite3_column_type(columns, 3) != SQLITE_NULL) {
                // SQLite keeps a default as written; the type field is where the diagram
                // keeps one.
                c.type += c.type.empty() ? "DEFAULT " : " DEFAULT ";
                c.type += columnText(columns, 3);
            }
            c.primary = sqlite3_column_int(columns, 4) > 0;
            table->columns.push_back(std::move(c));
        }

        sqlite3_stmt *keys = bound(m_keys, name);
        int lastId = -1;
        while (sqlite3_step(keys) == SQLITE_ROW) {
            const int id = sqlite3_column_int(keys, 0);
            if (id != lastId || table->foreignKeys.empty())
                table->foreignKeys.push_back({{}, columnText(keys, 1)});
            lastId = id;
            table->foreignKeys.back().columns.push_back(columnText(keys, 2));
        }

        sqlite3_stmt *indexes = bound(m_indexes, name);
        while (sqlite3_step(indexes) == SQLITE_ROW)
            if (columnText(indexes, 0) == "u")
                m_schema.skippedClauses.push_back({name, "UNIQUE"});
        for (std::size_t i = countCheckClauses(m_script, statement); i > 0; --i)
            m_schema.skippedClauses.push_back({name, "CHECK"});
    }

    // A read-back query, reset and given the table's name.
    static sqlite3_stmt *bound(const Query &query, const std::string &table)
    {
        sqlite3_reset(query.get());
        sqlite3_bind_text(query.get(), 1, table.data(), static_cast<int>(table.size()),
                          SQLITE_TRANSIENT);
        return query.get();
    }

    std::string_view m_text;
    const Script &m_script;
    Guard m_guard;
    Database m_db;
    Query m_columns; // finalized before the database closes
    Query m_keys;
    Query m_indexes;
    Schema m_schema;
};

} // namespace

Schema readSqlite(std::string_view text, const Script &script)
{
    return SqliteReader(text, script).run();
}

} // namespace kivora::sqlimport
