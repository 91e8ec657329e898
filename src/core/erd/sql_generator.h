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

// Why a text cannot be written where it stands in a statement. Column types are free text copied
// as typed, and five dialects quote text in more ways than a list of dangerous characters can
// keep up with (bracketed and dollar-quoted names, q'…' and N'…' strings, backslash escapes), so
// a type is held to a small allow-list instead: words, numbers, the operators of a default or a
// check, parentheses that pair, array suffixes and plain single-quoted strings. A NUL, which ends
// the text for many database clients, is refused in a table or column name too.
enum class SqlRefusalReason {
    semicolon,
    lineBreak,
    nul,
    commentOpener,
    unbalancedBrackets,
    unclosedQuote,
    topLevelComma,
    forbiddenCharacter,
    misplacedSquareBracket,
    prefixedQuote,
    backslashInQuote,
};

// What is wrong with a column type, and for a forbidden character, which one.
struct SqlTypeFault {
    SqlRefusalReason reason = SqlRefusalReason::forbiddenCharacter;
    std::string character; // one UTF-8 character, or empty
    friend bool operator==(const SqlTypeFault &, const SqlTypeFault &) = default;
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
    std::string character;      // the refused character of a type, or empty
    std::size_t morePlaces = 0; // how many other places would be refused too
    friend bool operator==(const SqlRefusal &, const SqlRefusal &) = default;
};

// Why `type` cannot be written into a column definition, or none for an ordinary type:
// VARCHAR(255), DECIMAL(10,2), ENUM('a','b'), TEXT DEFAULT 'a,b', '2020-01-01'::date and
// TEXT[3][] all pass. The same rules hold for every dialect.
std::optional<SqlTypeFault> unsafeColumnType(std::string_view type);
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
