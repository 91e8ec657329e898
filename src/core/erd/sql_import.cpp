// From the tables a dialect's reader found to a diagram: join tables back into N:N relations,
// foreign keys and Kivora's relation notes into relations, ids from the caller, and a grid.

#include "erd/sql_import.h"

#include "erd/sql_schema.h"
#include "text/lowercase.h"

#include <simdjson.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace kivora {

namespace sqlimport {

// Returns the first column that matches, or null when there is none. The pointer leads into
// `columns`, so adding a column may invalidate it.
Column *Table::column(std::string_view wanted, bool caseSensitive)
{
    for (Column &c : columns)
        if (caseSensitive ? c.name == wanted : toLowerCase(c.name) == toLowerCase(wanted))
            return &c;
    return nullptr;
}

// The form under which a table name is filed. addTable and table both go through it, so
// `caseSensitiveNames` has to be settled before the first table is added; otherwise earlier names
// stay filed under the other form. Without case sensitivity, "Users" and "users" are one table.
std::string Schema::key(std::string_view name) const
{
    return caseSensitiveNames ? std::string(name) : toLowerCase(name);
}

// Null for a name the schema does not hold. The pointer is good only until the next addTable,
// which may move the whole vector.
Table *Schema::table(std::string_view wanted)
{
    const auto found = m_byName.find(key(wanted));
    return found == m_byName.end() ? nullptr : &tables[found->second];
}

// The first definition of a name wins: a second one leaves the schema's tables alone, is listed as
// skipped and gives null, which the caller must check for.
Table *Schema::addTable(std::string name, const Statement &statement)
{
    // The index is filed before the table exists: the present size is exactly the place push_back
    // gives it below, so nothing may be added to `tables` in between.
    if (!m_byName.emplace(key(name), tables.size()).second) {
        skip(statement);
        return nullptr;
    }
    Table t;
    t.name = std::move(name);
    t.comment = statement.leadingComment;
    tables.push_back(std::move(t));
    return &tables.back();
}

void Schema::skip(const Statement &statement)
{
    skippedStatements.push_back({statement.line, statement.firstWords});
}

// The table's own "(" brings the depth to 1 and a condition's "(" to 2. In "(a INT CHECK (a > 0),
// CHECK (a < 9))" both clauses are met at depth 1, so the count is 2.
std::size_t countCheckClauses(const Script &script, const Statement &statement)
{
    // CHECK followed by "(" at the first level inside the table's parentheses: a column's or
    // the table's constraint (a CHECK inside a default or a generated expression is deeper).
    std::size_t count = 0;
    int depth = 0;
    for (std::size_t i = statement.first; i < statement.last; ++i) {
        const Token &t = script.code[i];
        if (t.isSymbol('('))
            ++depth;
        else if (t.isSymbol(')'))
            --depth;
        else if (depth == 1 && t.isWord("CHECK") && i + 1 < statement.last &&
                 script.code[i + 1].isSymbol('('))
            ++count;
    }
    return count;
}

} // namespace sqlimport

namespace {

using namespace sqlimport;

// Must stay the same, character for character, as the heading SqlWriter::relationNotes writes; if
// one changes alone, the notes of a generated script are no longer found.
constexpr std::string_view relationNotesHeading = "관계 (FK 컬럼을 직접 정의한 경우 참고하세요)";

// The lines of Kivora's relation notes: the "--" lines right under their heading.
std::vector<std::string> relationNoteLines(const Script &script, std::string_view text)
{
    std::vector<std::string> lines;
    const std::vector<Token> &comments = script.comments;
    for (std::size_t i = 0; i < comments.size(); ++i) {
        const Token &t = comments[i];
        if (!t.lineComment)
            continue;
        std::string_view body = t.text;
        while (!body.empty() && body.front() == ' ')
            body.remove_prefix(1);
        if (body != relationNotesHeading)
            continue;
        // The notes run on while each is on the next line, with nothing else between.
        for (std::size_t k = i + 1; k < comments.size(); ++k) {
            // `begin` and `end` are used as offsets into `text`, so it must be the very text the
            // script was split from, already without its byte-order mark.
            const Token &note = comments[k];
            const std::string_view gap =
                text.substr(comments[k - 1].end, note.begin - comments[k - 1].end);
            // Exactly one line feed may lie in the gap: a blank line makes two and ends the notes.
            // A carriage return is let through so that CR LF texts read alike.
            if (!note.lineComment || std::count(gap.begin(), gap.end(), '\n') != 1 ||
                !std::all_of(gap.begin(), gap.end(), [](char c) {
                    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
                }))
                break;
            // Only the one blank the generator writes after "--" is dropped, so a table name that
            // itself starts with a blank keeps it and can still be matched.
            std::string_view line = note.text;
            if (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
            lines.emplace_back(line);
        }
    }
    return lines;
}

// A name as a "--" line shows it: line breaks become spaces there.
std::string asInALine(std::string_view name)
{
    // Has to treat the same breaks as the generator's appendCommentText, or noteRelations would
    // not recognise such a name. CR LF gives one space, not two: "a\r\nb" becomes "a b".
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\r' && i + 1 < name.size() && name[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            // substr stops at the end of the name, so a multi-byte break cut short there just
            // fails to compare and its bytes are copied as they are.
            out += ' ';
        } else if (name.substr(i, 2) == "\xC2\x85") {
            out += ' ';
            ++i;
        } else if (name.substr(i, 3) == "\xE2\x80\xA8" || name.substr(i, 3) == "\xE2\x80\xA9") {
            out += ' ';
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Good for one build only: the result is moved out of the builder, and the skipped lists out of
// the caller's schema, which must outlive it.
class DiagramBuilder {
public:
    DiagramBuilder(Schema &schema, ErdIdSource &ids) : m_schema(schema), m_ids(ids) {}

    SqlImportResult build(const Script &script, std::string_view text)
    {
        // The order matters: findJoinTables fills the name index and join marks that makeEntities
        // and the later steps read, and makeEntities fills the entity places addRelation needs.
        findJoinTables();
        makeEntities();
        for (const JoinTable &join : m_joins)
            addRelation(join.from, join.to, ErdRelationType::manyToMany);
        foreignKeyRelations();
        noteRelations(relationNoteLines(script, text));

        SqlImportResult result;
        result.diagram = std::move(m_data);
        result.skippedStatements = std::move(m_schema.skippedStatements);
        result.skippedClauses = std::move(m_schema.skippedClauses);
        result.outsideReferences = std::move(m_outside);
        // Runs last, on the finished diagram, when its entities and relations are all in place.
        layoutImportedTables(result.diagram);
        return result;
    }

private:
    struct JoinTable {
        std::size_t from; // into the schema's tables
        std::size_t to;
    };

    // Folds as Schema::key does, and serves for column names here as well as table names.
    std::string key(std::string_view name) const
    {
        return m_schema.caseSensitiveNames ? std::string(name) : toLowerCase(name);
    }

    std::optional<std::size_t> tableIndex(std::string_view name) const
    {
        const auto found = m_tableIndex.find(key(name));
        if (found == m_tableIndex.end())
            return std::nullopt;
        return found->second;
    }

    // The shape Kivora writes a many-to-many relation in: a table named after the two tables
    // it joins, of two key columns that are not null, each referencing one of them.
    void findJoinTables()
    {
        const std::vector<Table> &tables = m_schema.tables;
        // Every table is indexed before any is examined, so a join table may reference tables that
        // come later in the text.
        for (std::size_t i = 0; i < tables.size(); ++i)
            m_tableIndex.emplace(key(tables[i].name), i);
        m_isJoin.assign(tables.size(), false);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const Table &t = tables[i];
            if (t.columns.size() != 2 || t.foreignKeys.size() != 2)
                continue;
            if (!std::all_of(t.columns.begin(), t.columns.end(),
                             [](const Column &c) { return c.primary && c.notNull; }))
                continue;
            // Filled by column position, not by the order of the foreign keys: the first column's
            // table becomes `from`, as the generator writes it. A column no foreign key covers
            // stays empty and rules the table out.
            std::optional<std::size_t> ends[2];
            for (const ForeignKey &fk : t.foreignKeys) {
                if (fk.columns.size() != 1)
                    break;
                for (std::size_t side = 0; side < 2; ++side)
                    if (key(fk.columns[0]) == key(t.columns[side].name))
                        ends[side] = tableIndex(fk.table);
            }
            // Both ends may be the same table, which is how a relation of a table to itself is
            // written: "users_users" with the columns users_id and users_id_2. Only a reference to
            // the join table itself is refused.
            if (!ends[0] || !ends[1] || *ends[0] == i || *ends[1] == i)
                continue;
            // Shape alone is not enough: "users_roles" over users and roles becomes a relation,
            // while "memberships" with the same columns stays an entity with its foreign keys.
            if (key(t.name) != key(tables[*ends[0]].name + "_" + tables[*ends[1]].name))
                continue;
            m_isJoin[i] = true;
            m_joins.push_back({*ends[0], *ends[1]});
        }
    }

    void makeEntities()
    {
        // Table and entity places drift apart after a join table: for users, users_roles, roles
        // the slots hold 0, none and 1.
        m_entityOf.assign(m_schema.tables.size(), std::nullopt);
        for (std::size_t i = 0; i < m_schema.tables.size(); ++i) {
            if (m_isJoin[i])
                continue;
            const Table &t = m_schema.tables[i];
            ErdEntity e;
            e.id = m_ids.entityId();
            e.name = t.name;
            e.comment = t.comment;
            for (const Column &c : t.columns) {
                ErdField f;
                f.id = m_ids.fieldId();
                f.name = c.name;
                f.type = c.type;
                f.isPrimary = c.primary;
                f.isNullable = !c.notNull;
                f.comment = c.comment;
                e.fields.push_back(std::move(f));
            }
            m_entityOf[i] = m_data.entities.size();
            m_data.entities.push_back(std::move(e));
        }
    }

    // Adds a relation unless the same pair in the same direction and type is there already, so two
    // foreign keys from orders to users draw one line. The reverse direction or another type
    // counts as a relation of its own.
    void addRelation(std::size_t fromTable, std::size_t toTable, ErdRelationType type)
    {
        if (!m_entityOf[fromTable] || !m_entityOf[toTable])
            return;
        // These references stay valid because makeEntities has finished; only `relations` grows
        // from here on.
        const std::string &from = m_data.entities[*m_entityOf[fromTable]].id;
        const std::string &to = m_data.entities[*m_entityOf[toTable]].id;
        for (const ErdRelation &r : m_data.relations)
            if (r.fromEntityId == from && r.toEntityId == to && r.relationType == type)
                return;
        // The id is drawn only now, so a duplicate uses none up.
        m_data.relations.push_back({m_ids.relationId(), from, to, type});
    }

    void foreignKeyRelations()
    {
        for (std::size_t i = 0; i < m_schema.tables.size(); ++i) {
            if (m_isJoin[i])
                continue;
            const Table &t = m_schema.tables[i];
            // The slot is always filled here, since makeEntities gave each table that is not a
            // join an entity.
            ErdEntity &entity = m_data.entities[*m_entityOf[i]];
            for (const ForeignKey &fk : t.foreignKeys) {
                // Each column of a composite key is marked, whether or not the referenced table is
                // found.
                for (const std::string &column : fk.columns)
                    for (ErdField &f : entity.fields)
                        if (key(f.name) == key(column))
                            f.isForeignKey = true;
                const auto target = tableIndex(fk.table);
                if (target && !m_isJoin[*target]) {
                    // The table holding the foreign key is the "many" side, so orders.user_id
                    // referencing users runs from orders to users.
                    addRelation(i, *target, ErdRelationType::manyToOne);
                    continue;
                }
                // A target that has no entity in the diagram is noted once per entity and table,
                // however many foreign keys lead to it.
                const bool known = std::any_of(
                    m_outside.begin(), m_outside.end(), [&](const SqlOutsideReference &o) {
                        return o.fromEntityId == entity.id && key(o.table) == key(fk.table);
                    });
                if (!known)
                    m_outside.push_back({m_ids.relationId(), entity.id, fk.table});
            }
        }
    }

    // "-- users 1:N orders": the names are matched against the tables read, exactly first and
    // then letter case aside (Oracle's SQL upper-cases the names but not the notes).
    void noteRelations(const std::vector<std::string> &lines)
    {
        if (lines.empty())
            return;
        std::map<std::string, std::size_t> exact;
        std::map<std::string, std::size_t> folded;
        for (std::size_t i = 0; i < m_schema.tables.size(); ++i) {
            if (m_isJoin[i])
                continue;
            const std::string shown = asInALine(m_schema.tables[i].name);
            // emplace keeps the first table when two names look alike on one line or differ only
            // in letter case.
            exact.emplace(shown, i);
            folded.emplace(toLowerCase(shown), i);
        }
        auto find = [&](const std::string &name) -> std::optional<std::size_t> {
            if (auto it = exact.find(name); it != exact.end())
                return it->second;
            if (auto it = folded.find(toLowerCase(name)); it != folded.end())
                return it->second;
            return std::nullopt;
        };
        for (const std::string &line : lines) {
            bool done = false;
            for (ErdRelationType type : allErdRelationTypes) {
                // Appended piece by piece: g++ 12 at -O3 warns falsely on "literal" + string.
                std::string label = " ";
                label += erdRelationTypeLabel(type);
                label += ' ';
                // A name may contain the label itself, so each occurrence is tried as the cut: "a
                // 1:N b 1:N c" is read as "a" and "b 1:N c", then as "a 1:N b" and "c". The first
                // cut with two known names wins; a line without one is passed over.
                for (std::size_t at = line.find(label); !done && at != std::string::npos;
                     at = line.find(label, at + 1)) {
                    const auto from = find(line.substr(0, at));
                    const auto to = find(line.substr(at + label.size()));
                    if (from && to) {
                        addRelation(*from, *to, type);
                        done = true;
                    }
                }
                if (done)
                    break;
            }
        }
    }

    Schema &m_schema;
    ErdIdSource &m_ids;
    ErdCanvasData m_data;
    std::map<std::string, std::size_t> m_tableIndex;
    // One mark per schema table, in the same order; a marked table gets no entity.
    std::vector<bool> m_isJoin;
    std::vector<JoinTable> m_joins;
    std::vector<std::optional<std::size_t>> m_entityOf;
    std::vector<SqlOutsideReference> m_outside;
};

} // namespace

// The message is chosen from the parameter, because the base class is built before `m_kind` is
// set.
SqlImportError::SqlImportError(SqlImportErrorKind kind, std::size_t skippedStatements)
    : std::runtime_error([kind] {
          switch (kind) {
          case SqlImportErrorKind::noTable:
              return "the SQL holds no CREATE TABLE that could be read";
          case SqlImportErrorKind::tooLarge:
              return "the SQL text is too large";
          case SqlImportErrorKind::tooManyStatements:
              return "the SQL text holds too many statements";
          case SqlImportErrorKind::notText:
              return "the SQL is not UTF-8 text";
          }
          return "";
      }()),
      m_kind(kind), m_skippedStatements(skippedStatements)
{
}

// Every refusal is thrown before the builder starts, so a failed import draws no id from `ids`.
SqlImportResult importSqlSchema(std::string_view text, SqlDbType dialect, ErdIdSource &ids)
{
    // Editors on Windows (SQL Server Management Studio among them) start a file with a
    // byte-order mark, which would otherwise read as part of the first word.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (text.size() > maxSqlImportBytes)
        throw SqlImportError(SqlImportErrorKind::tooLarge);
    // Both SQLite and PostgreSQL's parser take the text as a C string: a NUL would hide the
    // rest of it from them.
    if (text.find('\0') != std::string_view::npos ||
        !simdjson::validate_utf8(text.data(), text.size()))
        throw SqlImportError(SqlImportErrorKind::notText);
    const Script script = splitScript(text, dialect);
    // Checked before a dialect's reader is started, so the readers get at most this many
    // statements.
    if (script.statements.size() > maxSqlImportStatements)
        throw SqlImportError(SqlImportErrorKind::tooManyStatements);

    Schema schema;
    switch (dialect) {
    case SqlDbType::postgresql:
        schema = readPostgres(text, script);
        break;
    case SqlDbType::sqlite:
        schema = readSqlite(text, script);
        break;
    case SqlDbType::mysql:
    case SqlDbType::sqlserver:
    case SqlDbType::oracle:
        schema = readTolerantly(text, script, dialect);
        break;
    }
    // In the order of the text, whichever way a reader came upon them.
    std::stable_sort(
        schema.skippedStatements.begin(), schema.skippedStatements.end(),
        [](const SqlSkippedStatement &a, const SqlSkippedStatement &b) { return a.line < b.line; });
    // Skipped statements alone do not make a diagram; their number goes with the error so the
    // caller can still report it.
    if (schema.tables.empty())
        throw SqlImportError(SqlImportErrorKind::noTable, schema.skippedStatements.size());
    return DiagramBuilder(schema, ids).build(script, text);
}

} // namespace kivora
