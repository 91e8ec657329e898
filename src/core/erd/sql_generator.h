#pragma once

#include "erd/erd_canvas_data.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kivora {

// The database dialects the diagram can be written for, in the order of the selection dialog.
enum class SqlDbType { mysql, postgresql, sqlite, oracle, sqlserver };

inline constexpr SqlDbType allSqlDbTypes[] = {SqlDbType::mysql, SqlDbType::postgresql,
                                              SqlDbType::sqlite, SqlDbType::oracle,
                                              SqlDbType::sqlserver};

// "mysql", "postgresql", "sqlite", "oracle", "sqlserver".
std::string_view sqlDbTypeName(SqlDbType type);
// "MySQL", "PostgreSQL", "SQLite", "Oracle", "SQL Server".
std::string_view sqlDbTypeDisplayName(SqlDbType type);
// The emoji shown before the display name in the dialogs.
std::string_view sqlDbTypeIcon(SqlDbType type);
// The dialect with exactly that name (as `sqlDbTypeName` spells it), or none.
std::optional<SqlDbType> sqlDbTypeFromName(std::string_view name);

// What would let a text end its place in the statement and write SQL of its own. Column types
// are free text copied as typed, so a type must not hold a statement's end, a line break, a
// comment opener, or brackets and quotes that do not pair up; a NUL, which ends the text for
// many database clients, is refused in a table or column name too.
enum class SqlRefusalReason {
    semicolon,
    lineBreak,
    nul,
    commentOpener,
    unbalancedBrackets,
    unclosedQuote,
    topLevelComma,
};

// The first place of a diagram that cannot be written as SQL.
struct SqlRefusal {
    enum class Place { tableName, columnName, columnType };
    Place place = Place::columnType;
    SqlRefusalReason reason = SqlRefusalReason::semicolon;
    std::size_t entityIndex = 0;
    std::size_t fieldIndex = 0; // for a column's name or type
    std::string table;
    std::string column;
    std::size_t morePlaces = 0; // how many other places would be refused too
    friend bool operator==(const SqlRefusal &, const SqlRefusal &) = default;
};

// Why `type` cannot be written into a column definition, or none for an ordinary type:
// VARCHAR(255), DECIMAL(10,2), ENUM('a','b'), TIMESTAMP WITH TIME ZONE and INT[] all pass.
std::optional<SqlRefusalReason> unsafeColumnType(std::string_view type);
// The first place in entity and field order that cannot be written, or none.
std::optional<SqlRefusal> findSqlRefusal(const ErdCanvasData &data);
// The one sentence the app and kivora-cli show for a refusal: which table and column to fix,
// and why.
std::string sqlRefusalMessage(const SqlRefusal &refusal);

// Thrown by the generators instead of writing SQL from a diagram that cannot be written; what()
// is sqlRefusalMessage().
class SqlRefusedError : public std::runtime_error {
public:
    explicit SqlRefusedError(SqlRefusal refusal);
    const SqlRefusal &refusal() const { return m_refusal; }

private:
    SqlRefusal m_refusal;
};

// The CREATE TABLE text of a diagram: one table per entity, one join table per many-to-many
// relation, and the other relations as comment lines. Every line ends with a line feed; an
// empty diagram gives the single notice "-- 엔티티가 없습니다.".
//
// Names are quoted in each dialect's escaped form, so a name cannot end its quotes early, and
// every text written into a "--" comment is kept on that one line. Column types are written
// exactly as typed: they are free text by design, and a diagram with a type that could end its
// column definition throws SqlRefusedError (see findSqlRefusal) instead of producing any SQL.
std::string _generateSqlFromErd(const ErdCanvasData &data, SqlDbType type);

// The same for a diagram's stored JSON text, read as the canvas reads it (an empty text is an
// empty diagram). Throws
// json::FormatError naming the bad value when the text is not a diagram, so a command-line
// caller can tell that apart from an empty diagram, and SqlRefusedError as above.
std::string generateSqlFromErdText(std::string_view erdText, SqlDbType type);

} // namespace kivora
