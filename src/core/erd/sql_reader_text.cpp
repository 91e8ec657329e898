// The tolerant reader for the dialects without a parser to borrow (MySQL, SQL Server, Oracle).
// It reads only what a schema is made of and skips every other statement whole:
//   CREATE [GLOBAL TEMPORARY] TABLE [IF NOT EXISTS] name (columns and constraints) [options]
//   ALTER TABLE name ADD [CONSTRAINT n] FOREIGN KEY (…) REFERENCES t (…) | PRIMARY KEY (…)
//   COMMENT ON TABLE t IS '…' / COMMENT ON COLUMN t.c IS '…' (Oracle)
//   a column's COMMENT '…' and a table's COMMENT = '…' (MySQL)
//   EXEC sp_addextendedproperty 'MS_Description', … (SQL Server)

#include "erd/sql_schema.h"

#include <map>
#include <optional>

namespace kivora::sqlimport {

namespace {

class TolerantReader {
public:
    TolerantReader(std::string_view text, const Script &script, SqlDbType dialect)
        : m_text(text), m_script(script), m_code(script.code), m_dialect(dialect)
    {
        m_schema.caseSensitiveNames = dialect == SqlDbType::oracle;
    }

    Schema run()
    {
        for (const Statement &s : m_script.statements) {
            m_at = s.first;
            m_end = s.last;
            if (!s.kept || !statement(s))
                m_schema.skip(s);
        }
        return std::move(m_schema);
    }

private:
    const Token *peek(std::size_t ahead = 0) const
    {
        return m_at + ahead < m_end ? &m_code[m_at + ahead] : nullptr;
    }
    bool word(std::string_view w, std::size_t ahead = 0) const
    {
        const Token *t = peek(ahead);
        return t && t->isWord(w);
    }
    bool symbol(char c, std::size_t ahead = 0) const
    {
        const Token *t = peek(ahead);
        return t && t->isSymbol(c);
    }
    bool accept(std::string_view w)
    {
        if (!word(w))
            return false;
        ++m_at;
        return true;
    }
    bool acceptSymbol(char c)
    {
        if (!symbol(c))
            return false;
        ++m_at;
        return true;
    }
    // Past a parenthesised group that starts at m_at.
    void skipGroup()
    {
        int depth = 0;
        do {
            if (symbol('('))
                ++depth;
            else if (symbol(')'))
                --depth;
            ++m_at;
        } while (m_at < m_end && depth > 0);
    }

    // One name as the database keeps it: Oracle folds an unquoted name to upper case.
    std::optional<std::string> name()
    {
        const Token *t = peek();
        if (!t || !t->isName())
            return std::nullopt;
        ++m_at;
        if (t->kind == TokenKind::word && m_dialect == SqlDbType::oracle)
            return asciiUpper(t->text);
        return t->text;
    }
    // schema.table, db.schema.table: the last part names the table.
    std::optional<std::string> qualifiedName()
    {
        std::optional<std::string> n = name();
        while (n && symbol('.')) {
            ++m_at;
            n = name();
        }
        return n;
    }
    // ( a, b, … ) of plain names, with MySQL's index lengths and ASC/DESC passed over.
    std::optional<std::vector<std::string>> nameList()
    {
        if (!acceptSymbol('('))
            return std::nullopt;
        std::vector<std::string> names;
        while (m_at < m_end && !symbol(')')) {
            auto n = name();
            if (!n)
                return std::nullopt;
            names.push_back(std::move(*n));
            if (symbol('('))
                skipGroup();
            accept("ASC") || accept("DESC");
            if (!acceptSymbol(','))
                break;
        }
        if (!acceptSymbol(')'))
            return std::nullopt;
        return names;
    }

    bool statement(const Statement &s)
    {
        if (word("CREATE"))
            return createTable(s);
        if (word("ALTER") && word("TABLE", 1))
            return alterTable();
        if (word("COMMENT") && word("ON", 1))
            return commentOn();
        if ((word("EXEC") || word("EXECUTE")) && m_dialect == SqlDbType::sqlserver)
            return extendedProperty();
        return false;
    }

    bool createTable(const Statement &s)
    {
        ++m_at; // CREATE
        if (word("OR") && word("REPLACE", 1))
            m_at += 2;
        accept("GLOBAL") || accept("LOCAL");
        accept("TEMPORARY") || accept("TEMP");
        if (!accept("TABLE"))
            return false;
        if (word("IF") && word("NOT", 1) && word("EXISTS", 2))
            m_at += 3;
        auto tableName = qualifiedName();
        if (!tableName || !symbol('('))
            return false;
        // Find the body's elements before taking the table, so a statement that is not a table
        // after all (CREATE TABLE t AS SELECT …) is skipped whole.
        const std::size_t open = m_at;
        skipGroup();
        if (m_code[m_at - 1].isSymbol(')') == false)
            return false;
        const std::size_t close = m_at - 1;
        Table *table = m_schema.addTable(std::move(*tableName), s);
        if (!table)
            return true; // skipped as a second table of that name
        const std::size_t index = static_cast<std::size_t>(table - m_schema.tables.data());
        std::size_t from = open + 1;
        int depth = 0;
        for (std::size_t k = open + 1; k <= close; ++k) {
            if (m_code[k].isSymbol('('))
                ++depth;
            else if (m_code[k].isSymbol(')') && k < close)
                --depth;
            else if ((m_code[k].isSymbol(',') && depth == 0) || k == close) {
                if (k > from)
                    element(index, from, k);
                from = k + 1;
            }
        }
        m_at = close + 1;
        tableOptions(m_schema.tables[index]);
        return true;
    }

    // MySQL's table options: only COMMENT [=] '…' is the diagram's.
    void tableOptions(Table &table)
    {
        while (m_at < m_end) {
            if (accept("COMMENT")) {
                acceptSymbol('=');
                if (const Token *t = peek(); t && isText(*t))
                    table.comment = t->text;
            }
            ++m_at;
        }
    }

    // MySQL reads "…" as a string too, unless told to read it as a name.
    bool isText(const Token &t) const
    {
        return t.kind == TokenKind::string ||
               (t.kind == TokenKind::quotedName && m_dialect == SqlDbType::mysql &&
                m_text[t.begin] == '"');
    }

    bool isConstraintStart() const
    {
        return word("CONSTRAINT") || word("PRIMARY") || word("FOREIGN") || word("UNIQUE") ||
               word("CHECK") || word("KEY") || word("INDEX") || word("FULLTEXT") ||
               word("SPATIAL") || word("EXCLUDE");
    }

    void element(std::size_t tableIndex, std::size_t from, std::size_t to)
    {
        m_at = from;
        const std::size_t savedEnd = m_end;
        m_end = to;
        // A column named like one of these words must be quoted, so an unquoted one starts a
        // constraint or an index.
        if (isConstraintStart())
            tableConstraint(m_schema.tables[tableIndex]);
        else
            column(m_schema.tables[tableIndex]);
        m_end = savedEnd;
    }

    void tableConstraint(Table &table)
    {
        if (accept("CONSTRAINT"))
            name();
        if (accept("PRIMARY")) {
            accept("KEY");
            accept("CLUSTERED") || accept("NONCLUSTERED");
            if (auto keys = nameList())
                for (const std::string &k : *keys)
                    if (Column *c = table.column(k, m_schema.caseSensitiveNames))
                        c->primary = true;
            return;
        }
        if (accept("FOREIGN")) {
            accept("KEY");
            if (peek() && peek()->isName())
                name(); // MySQL lets the key have a name of its own here
            auto columns = nameList();
            if (!columns || !accept("REFERENCES"))
                return;
            if (auto target = qualifiedName())
                table.foreignKeys.push_back({std::move(*columns), std::move(*target)});
            return;
        }
        if (word("CHECK"))
            m_schema.skippedClauses.push_back({table.name, "CHECK"});
        else if (word("UNIQUE"))
            m_schema.skippedClauses.push_back({table.name, "UNIQUE"});
        else if (word("EXCLUDE"))
            m_schema.skippedClauses.push_back({table.name, "EXCLUDE"});
        // MySQL's KEY and INDEX lines are indexes, which a diagram does not show.
    }

    // name type [clauses]: the type keeps every clause the diagram has no field for (DEFAULT,
    // AUTO_INCREMENT, IDENTITY, UNIQUE, COLLATE …), as written; the ones it holds apart and
    // CHECK are taken out.
    void column(Table &table)
    {
        auto columnName = name();
        if (!columnName)
            return;
        Column column;
        column.name = std::move(*columnName);
        std::vector<std::pair<std::size_t, std::size_t>> kept; // runs of type tokens
        std::size_t run = m_at;
        auto cut = [&] {
            if (m_at > run)
                kept.emplace_back(run, m_at);
        };
        while (m_at < m_end) {
            const std::size_t clause = m_at;
            std::optional<std::string> constraintName;
            if (word("CONSTRAINT")) {
                ++m_at;
                constraintName = name();
            }
            if (word("NOT") && word("NULL", 1)) {
                m_at = clause;
                cut();
                m_at += (constraintName ? 2 : 0) + 2;
                column.notNull = true;
            } else if (word("NULL")) {
                m_at = clause;
                cut();
                m_at += (constraintName ? 2 : 0) + 1;
            } else if (word("PRIMARY") && word("KEY", 1)) {
                m_at = clause;
                cut();
                m_at += (constraintName ? 2 : 0) + 2;
                accept("ASC") || accept("DESC");
                accept("CLUSTERED") || accept("NONCLUSTERED");
                column.primary = true;
            } else if (word("REFERENCES")) {
                m_at = clause;
                cut();
                m_at += (constraintName ? 2 : 0) + 1;
                if (auto target = qualifiedName())
                    table.foreignKeys.push_back({{column.name}, std::move(*target)});
                if (symbol('('))
                    skipGroup();
                referenceActions();
            } else if (word("CHECK")) {
                m_at = clause;
                cut();
                m_at += (constraintName ? 2 : 0) + 1;
                if (symbol('('))
                    skipGroup();
                m_schema.skippedClauses.push_back({table.name, "CHECK"});
            } else if (word("COMMENT") && peek(1) && isText(*peek(1))) {
                m_at = clause;
                cut();
                column.comment = m_code[m_at + 1].text;
                m_at += 2;
            } else if (word("DEFAULT")) {
                // The default's first token is its own whatever it says: DEFAULT NULL is no
                // NULL constraint.
                ++m_at;
                if (symbol('('))
                    skipGroup();
                else
                    ++m_at;
                while (symbol('('))
                    skipGroup();
                continue;
            } else {
                if (constraintName) // CONSTRAINT n UNIQUE, DEFAULT …: kept with the type
                    m_at = clause;
                if (symbol('('))
                    skipGroup();
                else
                    ++m_at;
                continue;
            }
            run = m_at;
        }
        cut();
        for (auto [first, last] : kept) {
            if (!column.type.empty())
                column.type += ' ';
            column.type += sourceOf(m_code, first, last, m_text);
        }
        table.columns.push_back(std::move(column));
    }

    // ON DELETE CASCADE, ON UPDATE SET NULL, MATCH FULL, DEFERRABLE INITIALLY DEFERRED, ENABLE,
    // NOT FOR REPLICATION: all part of the reference.
    void referenceActions()
    {
        while (m_at < m_end) {
            if (word("ON") && (word("DELETE", 1) || word("UPDATE", 1))) {
                m_at += 2;
                if (accept("SET") || accept("NO"))
                    ++m_at;
                else
                    ++m_at;
            } else if (accept("MATCH")) {
                ++m_at;
            } else if (accept("DEFERRABLE") || accept("ENABLE") || accept("DISABLE") ||
                       accept("VALIDATE") || accept("NOVALIDATE") || accept("RELY")) {
            } else if (word("NOT") && (word("DEFERRABLE", 1) || word("FOR", 1))) {
                m_at += word("FOR", 1) ? 3 : 2;
            } else if (accept("INITIALLY")) {
                ++m_at;
            } else {
                return;
            }
        }
    }

    // ALTER TABLE t [WITH CHECK] ADD [CONSTRAINT n] FOREIGN KEY … | PRIMARY KEY …, several
    // separated by commas or in Oracle's parentheses. Read when at least one is understood.
    bool alterTable()
    {
        m_at += 2;
        accept("ONLY");
        if (word("IF") && word("EXISTS", 1))
            m_at += 2;
        auto tableName = qualifiedName();
        Table *table = tableName ? m_schema.table(*tableName) : nullptr;
        if (!table)
            return false;
        if (word("WITH") && (word("CHECK", 1) || word("NOCHECK", 1)))
            m_at += 2;
        if (!accept("ADD"))
            return false;
        bool read = false;
        for (;;) {
            if (acceptSymbol('(')) {
                do
                    read = addition(*table) || read;
                while (acceptSymbol(','));
                acceptSymbol(')');
            } else {
                read = addition(*table) || read;
            }
            if (!acceptSymbol(','))
                break;
            accept("ADD"); // MySQL repeats it; SQL Server lists the definitions after one
        }
        return read;
    }

    // One thing ALTER TABLE adds: a column, a primary or a foreign key (read), or another
    // constraint or index (not). Leaves m_at at the comma or parenthesis after it.
    bool addition(Table &table)
    {
        const std::size_t end = elementEnd();
        const std::size_t savedEnd = m_end;
        m_end = end;
        bool read = false;
        const std::size_t named = word("CONSTRAINT") ? 2 : 0;
        if (word("PRIMARY", named) || word("FOREIGN", named)) {
            const std::size_t keys = table.foreignKeys.size();
            const bool primary = word("PRIMARY", named);
            tableConstraint(table);
            read = primary || table.foreignKeys.size() > keys;
        } else if (!isConstraintStart()) {
            accept("COLUMN");
            if (word("IF") && word("NOT", 1) && word("EXISTS", 2))
                m_at += 3;
            const std::size_t columns = table.columns.size();
            column(table);
            read = table.columns.size() > columns;
        }
        m_end = savedEnd;
        m_at = end;
        return read;
    }

    // Where the element at m_at ends: the comma or closing parenthesis at its own level.
    std::size_t elementEnd() const
    {
        int depth = 0;
        for (std::size_t k = m_at; k < m_end; ++k) {
            if (m_code[k].isSymbol('('))
                ++depth;
            else if (m_code[k].isSymbol(')') && depth-- == 0)
                return k;
            else if (m_code[k].isSymbol(',') && depth == 0)
                return k;
        }
        return m_end;
    }

    // COMMENT ON TABLE t IS '…' and COMMENT ON COLUMN t.c IS '…'.
    bool commentOn()
    {
        m_at += 2;
        const bool onTable = accept("TABLE");
        if (!onTable && !accept("COLUMN"))
            return false;
        std::vector<std::string> parts;
        for (auto n = name(); n; n = acceptSymbol('.') ? name() : std::nullopt)
            parts.push_back(std::move(*n));
        if (parts.size() < (onTable ? 1u : 2u) || !accept("IS"))
            return false;
        const Token *value = peek();
        if (!value || value->kind != TokenKind::string)
            return false;
        Table *table = m_schema.table(parts[parts.size() - (onTable ? 1 : 2)]);
        if (!table)
            return false;
        if (onTable) {
            table->comment = value->text;
            return true;
        }
        Column *column = table->column(parts.back(), m_schema.caseSensitiveNames);
        if (!column)
            return false;
        column->comment = value->text;
        return true;
    }

    // EXEC sp_addextendedproperty @name = N'MS_Description', @value = N'…',
    //   @level0type = N'SCHEMA', @level0name = N'dbo', @level1type = N'TABLE',
    //   @level1name = N't' [, @level2type = N'COLUMN', @level2name = N'c'],
    // with the names or by position.
    bool extendedProperty()
    {
        ++m_at;
        if (word("sys") && symbol('.', 1))
            m_at += 2;
        if (!accept("sp_addextendedproperty"))
            return false;
        static constexpr std::string_view order[] = {"@name",       "@value",      "@level0type",
                                                     "@level0name", "@level1type", "@level1name",
                                                     "@level2type", "@level2name"};
        std::map<std::string, std::string> args;
        for (std::size_t position = 0; m_at < m_end; ++position) {
            std::string key = position < std::size(order) ? std::string(order[position]) : "";
            if (peek()->kind == TokenKind::word && peek()->text.starts_with('@') &&
                symbol('=', 1)) {
                key = asciiUpper(peek()->text);
                m_at += 2;
            } else {
                key = asciiUpper(key);
            }
            const Token *value = peek();
            if (!value)
                break;
            if (value->kind == TokenKind::string || value->isName())
                args[key] = value->text;
            ++m_at;
            if (!acceptSymbol(','))
                break;
        }
        auto arg = [&](const char *k) { return args.count(k) ? args[k] : std::string(); };
        if (!equalsIgnoringAsciiCase(arg("@NAME"), "MS_Description") ||
            !equalsIgnoringAsciiCase(arg("@LEVEL1TYPE"), "TABLE"))
            return false;
        Table *table = m_schema.table(arg("@LEVEL1NAME"));
        if (!table)
            return false;
        if (arg("@LEVEL2TYPE").empty()) {
            table->comment = arg("@VALUE");
            return true;
        }
        if (!equalsIgnoringAsciiCase(arg("@LEVEL2TYPE"), "COLUMN"))
            return false;
        Column *column = table->column(arg("@LEVEL2NAME"), false);
        if (!column)
            return false;
        column->comment = arg("@VALUE");
        return true;
    }

    std::string_view m_text;
    const Script &m_script;
    const std::vector<Token> &m_code;
    SqlDbType m_dialect;
    Schema m_schema;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
};

} // namespace

Schema readTolerantly(std::string_view text, const Script &script, SqlDbType dialect)
{
    return TolerantReader(text, script, dialect).run();
}

} // namespace kivora::sqlimport
