#pragma once

#include "erd/erd_canvas_data.h"

#include <optional>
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

// The CREATE TABLE text of a diagram: one table per entity, one join table per many-to-many
// relation, and the other relations as comment lines. Every line ends with a line feed; an
// empty diagram gives the single notice "-- 엔티티가 없습니다.".
//
// Names are quoted in each dialect's escaped form, so a name cannot end its quotes early, and
// every text written into a "--" comment is kept on that one line. Column types are written
// exactly as typed: they are free text by design.
std::string _generateSqlFromErd(const ErdCanvasData &data, SqlDbType type);

// The same for a diagram's stored JSON text, read as the canvas reads it (an empty text is an
// empty diagram). Throws
// json::FormatError naming the bad value when the text is not a diagram, so a command-line
// caller can tell that apart from an empty diagram.
std::string generateSqlFromErdText(std::string_view erdText, SqlDbType type);

} // namespace kivora
