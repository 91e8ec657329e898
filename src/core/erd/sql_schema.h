#pragma once

#include "erd/sql_import.h"
#include "erd/sql_lexer.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace kivora::sqlimport {

// What each dialect's reader hands to the diagram builder: tables as the database holds them,
// before join tables, relation notes, ids and places.

struct Column {
    std::string name;
    std::string type; // as written, without what the diagram holds apart (nullability, key,
                      // reference, comment) and without CHECK
    bool notNull = false;
    bool primary = false;
    std::string comment;
};

struct ForeignKey {
    std::vector<std::string> columns;
    std::string table;
};

struct Table {
    std::string name;
    std::string comment;
    std::vector<Column> columns;
    std::vector<ForeignKey> foreignKeys;

    Column *column(std::string_view name, bool caseSensitive);
};

struct Schema {
    std::vector<Table> tables;
    std::vector<SqlSkippedStatement> skippedStatements;
    std::vector<SqlSkippedClause> skippedClauses;
    bool caseSensitiveNames = false; // PostgreSQL and Oracle fold names as they read them

    Table *table(std::string_view name);
    // How names are compared: as they are, or letter case aside.
    std::string key(std::string_view name) const;
    // A new table, or null (and the statement skipped) when one of that name was read already:
    // the database would refuse the second.
    Table *addTable(std::string name, const Statement &statement);
    void skip(const Statement &statement);

private:
    std::unordered_map<std::string, std::size_t> m_byName; // key → index into tables
};

// Each reader: the statements of `script` (split from `text`) into a schema. The text is UTF-8
// without NULs and within the bounds; a reader never throws for what the text holds.
Schema readPostgres(std::string_view text, const Script &script);
Schema readSqlite(std::string_view text, const Script &script);
Schema readTolerantly(std::string_view text, const Script &script, SqlDbType dialect);

// CHECK constraints of a CREATE TABLE statement, found by their keyword where a column or table
// constraint may stand, for the readers whose database does not list them.
std::size_t countCheckClauses(const Script &script, const Statement &statement);

} // namespace kivora::sqlimport
