// PostgreSQL reads its own dialect: libpg_query splits the text with PostgreSQL's scanner and
// parses each statement with PostgreSQL's grammar, handing the tree over as JSON, which our own
// reader takes apart. A statement the grammar refuses is skipped alone. Types are copied from
// the text as written (the tree holds them resolved: INT comes back as pg_catalog.int4).

#include "erd/sql_schema.h"
#include "json/format_error.h"
#include "json/reader.h"
#include "json/value.h"

#include <pg_query.h>

#include <algorithm>

namespace kivora::sqlimport {

namespace {

const json::Value *member(const json::Value *v, std::string_view key)
{
    return v && v->isObject() ? v->asObject().find(key) : nullptr;
}

std::string stringOf(const json::Value *v)
{
    return v && v->isString() ? v->asString() : std::string();
}

const json::Array &arrayOf(const json::Value *v)
{
    static const json::Array none;
    return v && v->isArray() ? v->asArray() : none;
}

// A number the tree leaves out when it is 0.
std::int64_t intOf(const json::Value *v)
{
    return v && v->isInt() ? v->asInt() : 0;
}

std::int64_t locationOf(const json::Value *node)
{
    const json::Value *at = member(node, "location");
    return at && at->isInt() ? at->asInt() : -1;
}

// [{"String":{"sval":"a"}}, …] as names.
std::vector<std::string> names(const json::Value *list)
{
    std::vector<std::string> out;
    for (const json::Value &item : arrayOf(list))
        out.push_back(stringOf(member(member(&item, "String"), "sval")));
    return out;
}

struct SplitResult {
    PgQuerySplitResult result;
    ~SplitResult() { pg_query_free_split_result(result); }
};

struct ParseResult {
    PgQueryParseResult result;
    ~ParseResult() { pg_query_free_parse_result(result); }
};

class PostgresReader {
public:
    PostgresReader(std::string_view text, const Script &script)
        : m_text(text), m_script(script), m_code(script.code)
    {
        m_schema.caseSensitiveNames = true;
    }

    Schema run()
    {
        // Only CREATE, ALTER and COMMENT statements can add to a diagram, and only they go to
        // the parser: a data dump's INSERTs would come back as a tree many times their size.
        // psql's meta-commands are no SQL at all, and the parser would take one and the
        // statement after it for one broken statement (a table after a \connect line lost).
        // The rest is blanked out, which keeps every offset, and listed as skipped.
        m_source = std::string(m_text);
        for (const Statement &s : m_script.statements) {
            if (s.kept && !m_code[s.first].isWord("EXEC") && !m_code[s.first].isWord("EXECUTE"))
                continue;
            std::fill(m_source.begin() + static_cast<std::ptrdiff_t>(s.begin),
                      m_source.begin() + static_cast<std::ptrdiff_t>(s.end), ' ');
            m_schema.skip(s);
        }
        const std::string &whole = m_source;
        // Most schemas parse whole in one go, which costs a fraction of parsing statement by
        // statement; a text with a statement the grammar refuses is split and parsed again.
        {
            const ParseResult parsed{pg_query_parse(whole.c_str())};
            std::optional<json::Value> tree;
            if (!parsed.result.error)
                tree = treeOf(parsed.result.parse_tree);
            if (tree) {
                m_base = 0;
                for (const json::Value &raw : arrayOf(member(&*tree, "stmts"))) {
                    const std::int64_t at = intOf(member(&raw, "stmt_location"));
                    const std::int64_t length = intOf(member(&raw, "stmt_len"));
                    const auto begin = static_cast<std::size_t>(at);
                    const std::size_t end =
                        length == 0 ? m_text.size() : begin + static_cast<std::size_t>(length);
                    if (auto s = statementIn(begin, end))
                        if (!readStatement(*s, member(&raw, "stmt")))
                            m_schema.skip(*s);
                }
                return std::move(m_schema);
            }
        }
        const SplitResult split{pg_query_split_with_scanner(whole.c_str())};
        if (split.result.error) {
            // The scanner stops only at an unclosed quote or comment; our own split of the
            // same text still separates the statements before it.
            for (const Statement &s : m_script.statements)
                if (m_source[s.begin] != ' ')
                    statement(s, s.begin, s.end);
            return std::move(m_schema);
        }
        std::size_t covered = 0;
        for (int i = 0; i < split.result.n_stmts; ++i) {
            const auto begin = static_cast<std::size_t>(split.result.stmts[i]->stmt_location);
            const auto length = static_cast<std::size_t>(split.result.stmts[i]->stmt_len);
            // A length of 0 stands for the rest of the text.
            const std::size_t end = length == 0 ? m_text.size() : begin + length;
            if (auto s = statementIn(begin, end))
                statement(*s, begin, end);
            covered = std::max(covered, end);
        }
        // The scanner's split leaves out whatever follows a parenthesis that never closes; that
        // text is skipped all the same, and said so.
        for (const Statement &s : m_script.statements)
            if (s.begin >= covered && m_source[s.begin] != ' ')
                m_schema.skip(s);
        return std::move(m_schema);
    }

private:
    // The statement of the code tokens within [begin, end), or none when it holds none.
    std::optional<Statement> statementIn(std::size_t begin, std::size_t end) const
    {
        auto from = std::lower_bound(m_code.begin(), m_code.end(), begin,
                                     [](const Token &t, std::size_t at) { return t.begin < at; });
        // Not the statements blanked out before it.
        while (from != m_code.end() && from->begin < end && m_source[from->begin] == ' ')
            ++from;
        const auto to = std::lower_bound(
            from, m_code.end(), end, [](const Token &t, std::size_t at) { return t.begin < at; });
        if (from == to)
            return std::nullopt;
        Statement s;
        s.first = static_cast<std::size_t>(from - m_code.begin());
        s.last = static_cast<std::size_t>(to - m_code.begin());
        s.begin = from->begin;
        s.end = std::prev(to)->end;
        s.line = from->line;
        s.kept = true;
        s.firstWords = firstWords(m_code, s.first, s.last);
        s.leadingComment = commentAbove(m_script.comments, m_text, s.begin);
        return s;
    }

    void statement(const Statement &s, std::size_t begin, std::size_t end)
    {
        const std::string sql = m_source.substr(begin, end - begin);
        const ParseResult parsed{pg_query_parse(sql.c_str())};
        bool read = false;
        std::optional<json::Value> tree;
        if (!parsed.result.error)
            tree = treeOf(parsed.result.parse_tree);
        if (tree) {
            m_base = begin;
            for (const json::Value &raw : arrayOf(member(&*tree, "stmts")))
                read = readStatement(s, member(&raw, "stmt")) || read;
        }
        if (!read)
            m_schema.skip(s);
    }

    // The parser's tree, or none when it nests deeper than our JSON reader goes (an expression
    // of hundreds of levels in a CHECK): the statement is then skipped like one the grammar
    // refused.
    static std::optional<json::Value> treeOf(const char *parseTree)
    {
        try {
            return json::parse(parseTree);
        } catch (const json::FormatError &) {
            return std::nullopt;
        }
    }

    bool readStatement(const Statement &s, const json::Value *stmt)
    {
        if (const json::Value *create = member(stmt, "CreateStmt"))
            return createTable(s, *create);
        if (const json::Value *alter = member(stmt, "AlterTableStmt"))
            return alterTable(*alter);
        if (const json::Value *comment = member(stmt, "CommentStmt"))
            return commentOn(*comment);
        return false;
    }

    // The index of the code token that starts at `location` of the statement being read.
    std::size_t tokenAt(std::int64_t location) const
    {
        const std::size_t at =
            m_base + static_cast<std::size_t>(std::max<std::int64_t>(0, location));
        return static_cast<std::size_t>(
            std::lower_bound(m_code.begin(), m_code.end(), at,
                             [](const Token &t, std::size_t a) { return t.begin < a; }) -
            m_code.begin());
    }

    // Where a column definition ends: the comma or parenthesis that closes it.
    std::size_t columnEnd(std::size_t from) const
    {
        int depth = 0;
        for (std::size_t k = from; k < m_code.size(); ++k) {
            if (m_code[k].isSymbol('('))
                ++depth;
            else if (m_code[k].isSymbol(')') && depth-- == 0)
                return k;
            else if ((m_code[k].isSymbol(',') && depth == 0) || m_code[k].isSymbol(';'))
                return k;
        }
        return m_code.size();
    }

    bool createTable(const Statement &s, const json::Value &create)
    {
        Table *table =
            m_schema.addTable(stringOf(member(member(&create, "relation"), "relname")), s);
        if (!table)
            return true; // skipped as a second table of that name
        const std::size_t index = static_cast<std::size_t>(table - m_schema.tables.data());
        for (const json::Value &element : arrayOf(member(&create, "tableElts"))) {
            if (const json::Value *def = member(&element, "ColumnDef"))
                column(index, *def);
            else if (const json::Value *constraint = member(&element, "Constraint"))
                tableConstraint(m_schema.tables[index], *constraint);
            else if (member(&element, "TableLikeClause"))
                m_schema.skippedClauses.push_back({m_schema.tables[index].name, "LIKE"});
        }
        return true;
    }

    void column(std::size_t tableIndex, const json::Value &def)
    {
        Table &table = m_schema.tables[tableIndex];
        Column column;
        column.name = stringOf(member(&def, "colname"));

        // The type as written runs from its first token to the end of the definition, less
        // the clauses the diagram holds apart and CHECK, each up to the next clause.
        const std::size_t typeStart = tokenAt(locationOf(member(&def, "typeName")));
        const std::size_t end = columnEnd(typeStart);
        struct Clause {
            std::size_t at;
            bool kept;
        };
        std::vector<Clause> clauses;
        for (const json::Value &item : arrayOf(member(&def, "constraints"))) {
            const json::Value *c = member(&item, "Constraint");
            const std::string type = stringOf(member(c, "contype"));
            bool kept = false;
            if (type == "CONSTR_NOTNULL") {
                column.notNull = true;
            } else if (type == "CONSTR_PRIMARY") {
                column.primary = true;
            } else if (type == "CONSTR_FOREIGN") {
                table.foreignKeys.push_back(
                    {{column.name}, stringOf(member(member(c, "pktable"), "relname"))});
            } else if (type == "CONSTR_CHECK") {
                m_schema.skippedClauses.push_back({table.name, "CHECK"});
            } else if (type != "CONSTR_NULL" && !type.starts_with("CONSTR_ATTR_")) {
                kept = true; // DEFAULT, UNIQUE, GENERATED, IDENTITY: part of the type
            }
            if (const auto at = locationOf(c); at >= 0)
                clauses.push_back({tokenAt(at), kept});
        }
        std::sort(clauses.begin(), clauses.end(),
                  [](const Clause &a, const Clause &b) { return a.at < b.at; });
        std::size_t runEnd = clauses.empty() ? end : std::min(end, clauses.front().at);
        auto append = [&](std::size_t first, std::size_t last) {
            if (last <= first)
                return;
            if (!column.type.empty())
                column.type += ' ';
            column.type += sourceOf(m_code, first, last, m_text);
        };
        append(typeStart, runEnd);
        for (std::size_t i = 0; i < clauses.size(); ++i) {
            const std::size_t next = i + 1 < clauses.size() ? clauses[i + 1].at : end;
            if (clauses[i].kept)
                append(clauses[i].at, std::min(next, end));
        }
        table.columns.push_back(std::move(column));
    }

    // PRIMARY KEY and FOREIGN KEY as the table's own lines (or ALTER TABLE … ADD): what it
    // reads. CHECK, UNIQUE and EXCLUDE are listed as skipped.
    bool tableConstraint(Table &table, const json::Value &constraint)
    {
        const std::string type = stringOf(member(&constraint, "contype"));
        if (type == "CONSTR_PRIMARY") {
            for (const std::string &key : names(member(&constraint, "keys")))
                if (Column *c = table.column(key, true))
                    c->primary = true;
            return true;
        }
        if (type == "CONSTR_FOREIGN") {
            table.foreignKeys.push_back(
                {names(member(&constraint, "fk_attrs")),
                 stringOf(member(member(&constraint, "pktable"), "relname"))});
            return true;
        }
        if (type == "CONSTR_CHECK")
            m_schema.skippedClauses.push_back({table.name, "CHECK"});
        else if (type == "CONSTR_UNIQUE")
            m_schema.skippedClauses.push_back({table.name, "UNIQUE"});
        else if (type == "CONSTR_EXCLUSION")
            m_schema.skippedClauses.push_back({table.name, "EXCLUDE"});
        return false;
    }

    bool alterTable(const json::Value &alter)
    {
        Table *table = m_schema.table(stringOf(member(member(&alter, "relation"), "relname")));
        if (!table)
            return false;
        const std::size_t index = static_cast<std::size_t>(table - m_schema.tables.data());
        bool read = false;
        for (const json::Value &item : arrayOf(member(&alter, "cmds"))) {
            const json::Value *cmd = member(&item, "AlterTableCmd");
            const std::string subtype = stringOf(member(cmd, "subtype"));
            const json::Value *def = member(cmd, "def");
            if (subtype == "AT_AddConstraint" && member(def, "Constraint")) {
                read = tableConstraint(m_schema.tables[index], *member(def, "Constraint")) || read;
            } else if (subtype == "AT_AddColumn" && member(def, "ColumnDef")) {
                column(index, *member(def, "ColumnDef"));
                read = true;
            }
        }
        return read;
    }

    bool commentOn(const json::Value &comment)
    {
        const std::string type = stringOf(member(&comment, "objtype"));
        const std::vector<std::string> path =
            names(member(member(member(&comment, "object"), "List"), "items"));
        const std::string text = stringOf(member(&comment, "comment")); // none: IS NULL
        if (type == "OBJECT_TABLE" && !path.empty()) {
            if (Table *table = m_schema.table(path.back())) {
                table->comment = text;
                return true;
            }
        } else if (type == "OBJECT_COLUMN" && path.size() >= 2) {
            if (Table *table = m_schema.table(path[path.size() - 2]))
                if (Column *column = table->column(path.back(), true)) {
                    column->comment = text;
                    return true;
                }
        }
        return false;
    }

    std::string_view m_text;
    const Script &m_script;
    const std::vector<Token> &m_code;
    Schema m_schema;
    std::string m_source;   // the text with what cannot add to a diagram blanked out
    std::size_t m_base = 0; // where the statement being read starts in the text
};

} // namespace

Schema readPostgres(std::string_view text, const Script &script)
{
    return PostgresReader(text, script).run();
}

} // namespace kivora::sqlimport
