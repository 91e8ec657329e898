#pragma once

#include "erd/erd_canvas_data.h"
#include "erd/sql_generator.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

// Reading an existing schema into a diagram. PostgreSQL is read by PostgreSQL's own parser and
// SQLite by SQLite itself (in a closed in-memory database); MySQL, SQL Server and Oracle by a
// small tolerant reader of the statements a schema is made of. Tables come back with their
// columns and keys, foreign keys as N:1 relations, and what Kivora's own SQL holds besides
// (join tables as N:N relations, a table's comment line, the relation notes) as it was.

// The most a text may hold: larger texts and scripts are refused before anything is read.
inline constexpr std::size_t maxSqlImportBytes = std::size_t(16) << 20;
inline constexpr std::size_t maxSqlImportStatements = 100000;

enum class SqlImportErrorKind {
    noTable,           // not one CREATE TABLE could be read
    tooLarge,          // more than maxSqlImportBytes
    tooManyStatements, // more than maxSqlImportStatements
    notText,           // not UTF-8, or holds a NUL
};

// Why a text gives no diagram; the app words it. `skippedStatements` says how many statements
// were passed over on the way to finding no table.
class SqlImportError : public std::runtime_error {
public:
    SqlImportError(SqlImportErrorKind kind, std::size_t skippedStatements = 0);
    SqlImportErrorKind kind() const { return m_kind; }
    std::size_t skippedStatements() const { return m_skippedStatements; }

private:
    SqlImportErrorKind m_kind;
    std::size_t m_skippedStatements;
};

// A statement that gave the diagram nothing: an INSERT, an index, one the dialect's parser
// refused, a second CREATE TABLE of a name already read, or a psql meta-command.
struct SqlSkippedStatement {
    std::size_t line = 0;   // where it starts, from 1
    std::string firstWords; // "CREATE INDEX", "INSERT INTO", "ATTACH DATABASE"
    friend bool operator==(const SqlSkippedStatement &, const SqlSkippedStatement &) = default;
};

// A part of a table the diagram has no place for: a CHECK, a table-level UNIQUE or EXCLUDE
// constraint, or a LIKE clause.
struct SqlSkippedClause {
    std::string table;
    std::string clause; // "CHECK", "UNIQUE", "EXCLUDE", "LIKE"
    friend bool operator==(const SqlSkippedClause &, const SqlSkippedClause &) = default;
};

// A foreign key to a table the text does not create: kept, with the id its relation gets, so
// that importing into a diagram can relate it to a table of that name already there.
struct SqlOutsideReference {
    std::string relationId;
    std::string fromEntityId;
    std::string table;
    friend bool operator==(const SqlOutsideReference &, const SqlOutsideReference &) = default;
};

struct SqlImportResult {
    // Laid out in a grid from the origin, relations kept short; see layoutImportedTables.
    ErdCanvasData diagram;
    std::vector<SqlSkippedStatement> skippedStatements;
    std::vector<SqlSkippedClause> skippedClauses;
    std::vector<SqlOutsideReference> outsideReferences;

    std::size_t tableCount() const { return diagram.entities.size(); }
    std::size_t relationCount() const { return diagram.relations.size(); }
};

// The dialect a text is most likely written in, from what only one dialect writes (Kivora's own
// header line, backquoted names, [dbo]., VARCHAR2, SERIAL, AUTOINCREMENT and the like); none
// when nothing tells, or two dialects tell equally.
std::optional<SqlDbType> guessSqlDialect(std::string_view text);

// The tables of `text` as a diagram, with ids from `ids`. Throws SqlImportError.
SqlImportResult importSqlSchema(std::string_view text, SqlDbType dialect, ErdIdSource &ids);

// Places the entities in a grid whose top-left is (originX, originY), row by row in an order
// that keeps related tables together: each group of connected tables in turn, breadth first
// from its most connected table. Cards never overlap: each row is as tall as its tallest card.
void layoutImportedTables(ErdCanvasData &data, double originX = 40, double originY = 40);

// A page's diagram with an imported one added. With `replaceSameName`, an existing table with
// the name of an imported one (letter case aside) takes the imported columns and comment but
// keeps its place, colour and id, and its relations to the other replaced tables give way to
// the imported ones; without it, the existing table stays as it is and the imported one of that
// name is not added. Either way the imported relations join the tables they name, an outside
// reference becomes an N:1 relation to the existing table it names, no relation is doubled, and
// the tables that are new go in a grid below the existing cards.
ErdCanvasData mergeImportedSchema(const ErdCanvasData &existing, const ErdCanvasData &imported,
                                  bool replaceSameName,
                                  const std::vector<SqlOutsideReference> &outside = {});

} // namespace kivora
