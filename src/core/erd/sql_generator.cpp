#include "erd/sql_generator.h"

#include "text/lowercase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>

namespace kivora {

namespace {

struct DialectInfo {
    SqlDbType type;
    std::string_view name;
    std::string_view displayName;
    std::string_view icon;
};

constexpr DialectInfo dialects[] = {
    {SqlDbType::mysql, "mysql", "MySQL", "🐬"},
    {SqlDbType::postgresql, "postgresql", "PostgreSQL", "🐘"},
    {SqlDbType::sqlite, "sqlite", "SQLite", "📦"},
    {SqlDbType::oracle, "oracle", "Oracle", "🔶"},
    {SqlDbType::sqlserver, "sqlserver", "SQL Server", "🪟"},
};

const DialectInfo &infoOf(SqlDbType type)
{
    return dialects[static_cast<std::size_t>(type)];
}

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Full Unicode case mapping, independent of the user's locale (ß becomes SS), with a fast path
// for the plain ASCII names most diagrams use.
std::string upper(std::string_view s)
{
    if (isAscii(s)) {
        std::string out(s);
        for (char &c : out)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

// Appends `s` between `open` and `close`, doubling every `close` inside it: the standard
// escape of a delimited identifier (and of a string literal), so no name can close its
// quotes early and smuggle in SQL of its own.
void appendDelimited(std::string &out, std::string_view s, char open, char close)
{
    out += open;
    for (char c : s) {
        out += c;
        if (c == close)
            out += close;
    }
    out += close;
}

// The length in bytes of the line break that starts at `s[i]`, or 0. CR LF counts as one break;
// VT, FF, NEL and the Unicode line and paragraph separators are breaks too.
std::size_t lineBreakAt(std::string_view s, std::size_t i)
{
    switch (s[i]) {
    case '\r':
        return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
    case '\n':
    case '\v':
    case '\f':
        return 1;
    case '\xC2':
        return i + 1 < s.size() && s[i + 1] == '\x85' ? 2 : 0;
    case '\xE2':
        return i + 2 < s.size() && s[i + 1] == '\x80' && (s[i + 2] == '\xA8' || s[i + 2] == '\xA9')
                   ? 3
                   : 0;
    default:
        return 0;
    }
}

// Appends text that goes into a "--" comment with every line break turned into a space: a
// break would end the comment and make the rest of the text SQL.
void appendCommentText(std::string &out, std::string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (const std::size_t length = lineBreakAt(s, i)) {
            i += length - 1;
            out += ' ';
        } else {
            out += s[i];
        }
    }
}

bool hasLineBreak(std::string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        if (lineBreakAt(s, i))
            return true;
    return false;
}

bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What may stand outside a quoted text in a type besides words, parentheses, commas and array
// brackets: blanks and the operators a default, a check or a cast is written with. None of
// them opens a quote or a comment in any of the five dialects on its own; the pairs that do
// ("--", "/*", "*/") are refused before this is asked.
bool isAllowedTypeSymbol(char c)
{
    return std::string_view(" \t.+-*/<>=!:%").find(c) != std::string_view::npos;
}

// The character that starts at `s[i]` as a message shows it: itself when it is visible ASCII,
// else its code point (a blank or a look-alike would be invisible in the sentence).
std::string shownCharacter(std::string_view s, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead > 0x20 && lead < 0x7F)
        return std::string(1, s[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    length = std::min(length, s.size() - i);
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

std::optional<SqlTypeFault> typeSyntaxFault(std::string_view type)
{
    using R = SqlRefusalReason;
    int depth = 0;
    std::size_t i = 0;
    while (i < type.size()) {
        const char c = type[i];
        if (c == '\'') {
            // A letter before the quote would make it q'…', N'…', E'…' or X'…': quotes with
            // rules of their own in one dialect or another.
            if (i > 0 && isWordCharacter(type[i - 1]))
                return SqlTypeFault{R::prefixedQuote, {}};
            for (++i;; ++i) {
                if (i == type.size())
                    return SqlTypeFault{R::unclosedQuote, {}};
                if (type[i] == '\\')
                    return SqlTypeFault{R::backslashInQuote, {}};
                if (type[i] == '\'') {
                    if (i + 1 < type.size() && type[i + 1] == '\'') {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            ++i;
            continue;
        }
        if (c == '[') {
            // SQLite and SQL Server read [...] as a quoted name, so a bracket may only hold the
            // digits of an array suffix and must close at once.
            if (i == 0 || !(isWordCharacter(type[i - 1]) || type[i - 1] == ']'))
                return SqlTypeFault{R::misplacedSquareBracket, {}};
            std::size_t j = i + 1;
            while (j < type.size() && type[j] >= '0' && type[j] <= '9')
                ++j;
            if (j == type.size() || type[j] != ']')
                return SqlTypeFault{R::misplacedSquareBracket, {}};
            i = j + 1;
            continue;
        }
        if (c == ']')
            return SqlTypeFault{R::misplacedSquareBracket, {}};
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0)
                return SqlTypeFault{R::unbalancedBrackets, {}};
            --depth;
        } else if (c == ',') {
            if (depth == 0)
                return SqlTypeFault{R::topLevelComma, {}};
        } else if (!isWordCharacter(c) && !isAllowedTypeSymbol(c)) {
            return SqlTypeFault{R::forbiddenCharacter, shownCharacter(type, i)};
        }
        ++i;
    }
    if (depth != 0)
        return SqlTypeFault{R::unbalancedBrackets, {}};
    return std::nullopt;
}

std::string reasonText(SqlRefusalReason reason, std::string_view character)
{
    switch (reason) {
    case SqlRefusalReason::semicolon:
        return "세미콜론(;)이 들어 있습니다";
    case SqlRefusalReason::lineBreak:
        return "줄바꿈이 들어 있습니다";
    case SqlRefusalReason::nul:
        return "NUL 문자가 들어 있습니다";
    case SqlRefusalReason::commentOpener:
        return "주석 기호(--, /*, */, #)가 들어 있습니다";
    case SqlRefusalReason::unbalancedBrackets:
        return "괄호의 짝이 맞지 않습니다";
    case SqlRefusalReason::unclosedQuote:
        return "따옴표가 닫히지 않았습니다";
    case SqlRefusalReason::topLevelComma:
        return "괄호 밖에 쉼표가 있습니다";
    case SqlRefusalReason::forbiddenCharacter:
        return "쓸 수 없는 문자(" + std::string(character) + ")가 들어 있습니다";
    case SqlRefusalReason::misplacedSquareBracket:
        return "대괄호는 INT[]나 TEXT[3]처럼 배열 표시로만 쓸 수 있습니다";
    case SqlRefusalReason::prefixedQuote:
        return "따옴표가 글자 바로 뒤에 붙어 있습니다";
    case SqlRefusalReason::backslashInQuote:
        return "따옴표 안에 역슬래시(\\)가 들어 있습니다";
    }
    return {};
}

// A name as a message quotes it: on one line, with a NUL shown as the symbol for one.
std::string shownName(std::string_view name)
{
    std::string out;
    std::string oneLine;
    appendCommentText(oneLine, name);
    for (char c : oneLine) {
        if (c == '\0')
            out += "\u2400";
        else
            out += c;
    }
    return out;
}

class SqlWriter {
public:
    explicit SqlWriter(SqlDbType type) : m_type(type) {}

    std::string generate(const ErdCanvasData &data);

private:
    void quote(std::string_view name);
    void table(const ErdEntity &entity);
    void joinTable(const ErdEntity &a, const ErdEntity &b);
    void relationNotes(const ErdCanvasData &data);
    void commentLine(std::string_view text)
    {
        m_out += "-- ";
        appendCommentText(m_out, text);
        m_out += '\n';
    }

    SqlDbType m_type;
    std::string m_out;
};

void SqlWriter::quote(std::string_view name)
{
    switch (m_type) {
    case SqlDbType::mysql:
        appendDelimited(m_out, name, '`', '`');
        break;
    case SqlDbType::postgresql:
    case SqlDbType::sqlite:
        appendDelimited(m_out, name, '"', '"');
        break;
    case SqlDbType::oracle:
        appendDelimited(m_out, upper(name), '"', '"');
        break;
    case SqlDbType::sqlserver:
        appendDelimited(m_out, name, '[', ']');
        break;
    }
}

std::string SqlWriter::generate(const ErdCanvasData &data)
{
    if (data.entities.empty())
        return "-- 엔티티가 없습니다.";

    m_out += "-- Generated by Kivora ERD\n-- Database: ";
    m_out += infoOf(m_type).displayName;
    m_out += "\n-- Tables: ";
    m_out += std::to_string(data.entities.size());
    m_out += '\n';

    for (const ErdEntity &entity : data.entities)
        table(entity);

    for (const ErdRelation &rel : data.relations) {
        if (rel.relationType != ErdRelationType::manyToMany)
            continue;
        const ErdEntity *a = _findErdEntity(data, rel.fromEntityId);
        const ErdEntity *b = _findErdEntity(data, rel.toEntityId);
        if (a && b)
            joinTable(*a, *b);
    }

    relationNotes(data);
    return std::move(m_out);
}

void SqlWriter::table(const ErdEntity &entity)
{
    m_out += '\n';
    if (!entity.comment.empty())
        commentLine(entity.comment);

    m_out += "CREATE TABLE ";
    if (m_type == SqlDbType::sqlserver)
        m_out += "[dbo].";
    quote(entity.name);
    m_out += " (\n";

    // Body lines are joined by ",\n": each line but the first starts with the separator.
    bool first = true;
    auto beginLine = [&] {
        if (!first)
            m_out += ",\n";
        first = false;
    };
    for (const ErdField &field : entity.fields) {
        beginLine();
        m_out += "  ";
        quote(field.name);
        m_out += ' ';
        m_out += field.type;
        if (!field.isNullable)
            m_out += " NOT NULL";
    }
    const bool hasKey = std::any_of(entity.fields.begin(), entity.fields.end(),
                                    [](const ErdField &f) { return f.isPrimary; });
    if (hasKey) {
        beginLine();
        if (m_type == SqlDbType::oracle) {
            // The constraint name comes from the entity name itself, upper-cased, not from
            // its quoted form; it is a delimited identifier all the same.
            m_out += "  CONSTRAINT ";
            appendDelimited(m_out, "PK_" + upper(entity.name), '"', '"');
            m_out += " PRIMARY KEY (";
        } else {
            m_out += "  PRIMARY KEY (";
        }
        bool firstKey = true;
        for (const ErdField &field : entity.fields) {
            if (!field.isPrimary)
                continue;
            if (!firstKey)
                m_out += ", ";
            firstKey = false;
            quote(field.name);
        }
        m_out += ')';
    }
    m_out += "\n)";
    if (m_type == SqlDbType::mysql)
        m_out += " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
    m_out += ";\n";

    if (m_type != SqlDbType::postgresql)
        return;
    for (const ErdField &field : entity.fields) {
        if (field.comment.empty())
            continue;
        m_out += "COMMENT ON COLUMN ";
        quote(entity.name);
        m_out += '.';
        quote(field.name);
        m_out += " IS ";
        appendDelimited(m_out, field.comment, '\'', '\'');
        m_out += ";\n";
    }
}

void SqlWriter::joinTable(const ErdEntity &a, const ErdEntity &b)
{
    struct Side {
        std::string column;
        std::string_view type;
        std::string_view referenced;
    };
    auto sideOf = [](const ErdEntity &e) {
        const auto key = std::find_if(e.fields.begin(), e.fields.end(),
                                      [](const ErdField &f) { return f.isPrimary; });
        if (key == e.fields.end())
            return Side{toLowerCase(e.name) + "_id", "BIGINT", "id"};
        return Side{toLowerCase(e.name) + "_" + toLowerCase(key->name), key->type, key->name};
    };
    const Side sa = sideOf(a);
    Side sb = sideOf(b);
    // A table related to itself (or two whose names differ only in letter case) would give
    // both columns one name, which no database accepts: the second is numbered.
    if (sb.column == sa.column)
        sb.column += "_2";

    m_out += "\n-- N:N 중간 테이블: ";
    appendCommentText(m_out, a.name);
    m_out += " <-> ";
    appendCommentText(m_out, b.name);
    m_out += "\nCREATE TABLE ";
    quote(a.name + "_" + b.name);
    m_out += " (\n  ";
    quote(sa.column);
    m_out += ' ';
    m_out += sa.type;
    m_out += " NOT NULL,\n  ";
    quote(sb.column);
    m_out += ' ';
    m_out += sb.type;
    m_out += " NOT NULL,\n  PRIMARY KEY (";
    quote(sa.column);
    m_out += ", ";
    quote(sb.column);
    m_out += "),\n  FOREIGN KEY (";
    quote(sa.column);
    m_out += ") REFERENCES ";
    quote(a.name);
    m_out += '(';
    quote(sa.referenced);
    m_out += "),\n  FOREIGN KEY (";
    quote(sb.column);
    m_out += ") REFERENCES ";
    quote(b.name);
    m_out += '(';
    quote(sb.referenced);
    m_out += ")\n);\n";
}

void SqlWriter::relationNotes(const ErdCanvasData &data)
{
    const auto isNote = [](const ErdRelation &rel) {
        return rel.relationType != ErdRelationType::manyToMany;
    };
    if (std::none_of(data.relations.begin(), data.relations.end(), isNote))
        return;
    m_out += "\n-- 관계 (FK 컬럼을 직접 정의한 경우 참고하세요)\n";
    for (const ErdRelation &rel : data.relations) {
        if (!isNote(rel))
            continue;
        const ErdEntity *from = _findErdEntity(data, rel.fromEntityId);
        const ErdEntity *to = _findErdEntity(data, rel.toEntityId);
        if (!from || !to)
            continue;
        m_out += "-- ";
        appendCommentText(m_out, from->name);
        m_out += ' ';
        m_out += erdRelationTypeLabel(rel.relationType);
        m_out += ' ';
        appendCommentText(m_out, to->name);
        m_out += '\n';
    }
}

} // namespace

std::string_view sqlDbTypeName(SqlDbType type)
{
    return infoOf(type).name;
}

std::string_view sqlDbTypeDisplayName(SqlDbType type)
{
    return infoOf(type).displayName;
}

std::string_view sqlDbTypeIcon(SqlDbType type)
{
    return infoOf(type).icon;
}

std::optional<SqlDbType> sqlDbTypeFromName(std::string_view name)
{
    for (const DialectInfo &info : dialects)
        if (info.name == name)
            return info.type;
    return std::nullopt;
}

std::optional<SqlTypeFault> unsafeColumnType(std::string_view type)
{
    // Faults that end a statement or a line are named first wherever they stand, inside a
    // quoted text too: some clients split a script on them without reading quotes.
    using R = SqlRefusalReason;
    if (type.find('\0') != std::string_view::npos)
        return SqlTypeFault{R::nul, {}};
    if (type.find(';') != std::string_view::npos)
        return SqlTypeFault{R::semicolon, {}};
    if (hasLineBreak(type))
        return SqlTypeFault{R::lineBreak, {}};
    for (std::string_view opener : {"--", "/*", "*/", "#"})
        if (type.find(opener) != std::string_view::npos)
            return SqlTypeFault{R::commentOpener, {}};
    return typeSyntaxFault(type);
}

std::optional<SqlRefusal> findSqlRefusal(const ErdCanvasData &data)
{
    std::optional<SqlRefusal> first;
    auto refuse = [&](SqlRefusal::Place place, SqlTypeFault fault, std::size_t entity,
                      std::size_t field) {
        if (first) {
            ++first->morePlaces;
            return;
        }
        const ErdEntity &e = data.entities[entity];
        first = SqlRefusal{place,
                           fault.reason,
                           entity,
                           field,
                           e.name,
                           place == SqlRefusal::Place::tableName ? "" : e.fields[field].name,
                           std::move(fault.character),
                           0};
    };
    const auto hasNul = [](std::string_view s) { return s.find('\0') != std::string_view::npos; };
    for (std::size_t i = 0; i < data.entities.size(); ++i) {
        const ErdEntity &e = data.entities[i];
        if (hasNul(e.name))
            refuse(SqlRefusal::Place::tableName, {SqlRefusalReason::nul, {}}, i, 0);
        for (std::size_t j = 0; j < e.fields.size(); ++j) {
            if (hasNul(e.fields[j].name))
                refuse(SqlRefusal::Place::columnName, {SqlRefusalReason::nul, {}}, i, j);
            if (auto fault = unsafeColumnType(e.fields[j].type))
                refuse(SqlRefusal::Place::columnType, std::move(*fault), i, j);
        }
    }
    return first;
}

std::string sqlRefusalMessage(const SqlRefusal &refusal)
{
    std::string out = "테이블 \"" + shownName(refusal.table) + "\"";
    if (refusal.place != SqlRefusal::Place::tableName)
        out += ", 컬럼 \"" + shownName(refusal.column) + "\"";
    out += refusal.place == SqlRefusal::Place::columnType ? "의 타입을 고쳐 주세요: "
                                                          : "의 이름을 고쳐 주세요: ";
    out += reasonText(refusal.reason, refusal.character);
    out += '.';
    if (refusal.morePlaces > 0)
        out += " 이 밖에도 고칠 곳이 " + std::to_string(refusal.morePlaces) + "곳 있습니다.";
    return out;
}

SqlRefusedError::SqlRefusedError(SqlRefusal refusal)
    : std::runtime_error(sqlRefusalMessage(refusal)), m_refusal(std::move(refusal))
{
}

std::string _generateSqlFromErd(const ErdCanvasData &data, SqlDbType type)
{
    if (auto refusal = findSqlRefusal(data))
        throw SqlRefusedError(std::move(*refusal));
    return SqlWriter(type).generate(data);
}

std::string generateSqlFromErdText(std::string_view erdText, SqlDbType type)
{
    // Ids never appear in the SQL; those missing from the text only need to differ.
    ErdIdSource ids([] { return std::int64_t{0}; });
    // A new diagram page stores an empty text, which stands for an empty diagram.
    if (erdText.empty())
        return _generateSqlFromErd({}, type);
    return _generateSqlFromErd(ErdCanvasData::read(erdText, ids), type);
}

} // namespace kivora
