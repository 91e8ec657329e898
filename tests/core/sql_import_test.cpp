/*
 * Tests the SQL importer, from whole schemas down to placement and merging. Text goes through
 * `import`, and `describe` and `describeSkipped` flatten the result to short strings, so a test
 * can compare a whole schema at once, including what was left out. For the round trip, hand-built
 * diagrams are written by the generator, read back, and compared with `whatTheSqlKeeps`, which
 * reduces a diagram to what survives as SQL. Later tests cover refused and mutated text, SQLite's
 * side effects, join tables, dialect guesses, ids, the grid and merging.
 */
#include "erd/erd_geometry.h"
#include "erd/sql_generator.h"
#include "erd/sql_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

using namespace kivora;

namespace {

// A clock that stands still is enough, because the source counts on from it: at a fixed 500 the
// ids run e500, f501, e502, as the id test below shows.
ErdIdSource fixedIds()
{
    return ErdIdSource([] { return std::int64_t{1000}; });
}

// Each call gets a fresh id source, so no result depends on the imports before it.
SqlImportResult import(std::string_view sql, SqlDbType dialect)
{
    ErdIdSource ids = fixedIds();
    return importSqlSchema(sql, dialect, ids);
}

// Gives "?" when no table has the id. `whatTheSqlKeeps` relies on that answer to find relations
// with a missing end, so no test table may itself be called "?".
std::string nameOf(const ErdCanvasData &d, const std::string &id)
{
    for (const ErdEntity &e : d.entities)
        if (e.id == id)
            return e.name;
    return "?";
}

// A diagram as lines a reader can check at a glance:
//   table 'comment': column TYPE [PK] [NN] [FK] 'comment', …
//   from N:1 to
std::string describe(const ErdCanvasData &d, bool withComments = true)
{
    std::ostringstream out;
    for (const ErdEntity &e : d.entities) {
        out << e.name;
        if (withComments && !e.comment.empty())
            out << " '" << e.comment << "'";
        // A table without columns ends here and prints as "t:" with nothing after the colon.
        out << ":";
        for (std::size_t i = 0; i < e.fields.size(); ++i) {
            const ErdField &f = e.fields[i];
            // The space before the type is written even when the type is empty, so SQLite's
            // untyped columns show as "id ," and, with a mark after them, as "album  FK" with two
            // spaces. The expected strings depend on it.
            out << (i ? ", " : " ") << f.name << ' ' << f.type;
            if (f.isPrimary)
                out << " PK";
            // NN stands for a column that is not nullable. It is separate from PK, so a key column
            // without a written NOT NULL prints PK alone.
            if (!f.isNullable)
                out << " NN";
            if (f.isForeignKey)
                out << " FK";
            if (withComments && !f.comment.empty())
                out << " '" << f.comment << "'";
        }
        out << '\n';
    }
    // Relations are sorted as text, so a test does not depend on the order in which the importer
    // found them. Tables and columns keep their order, which is therefore part of what is
    // compared.
    std::vector<std::string> relations;
    for (const ErdRelation &r : d.relations)
        relations.push_back(nameOf(d, r.fromEntityId) + " " +
                            std::string(erdRelationTypeLabel(r.relationType)) + " " +
                            nameOf(d, r.toEntityId));
    std::sort(relations.begin(), relations.end());
    for (const std::string &r : relations)
        out << r << '\n';
    return out.str();
}

// Lists statements first, then clauses, then references to tables outside the text, for example
// "3:DROP TABLE; users.UNIQUE; posts->nowhere; ". An empty string means that nothing was reported
// as left out, which the round-trip tests insist on.
std::string describeSkipped(const SqlImportResult &r)
{
    std::string out;
    for (const SqlSkippedStatement &s : r.skippedStatements)
        out += std::to_string(s.line) + ":" + s.firstWords + "; ";
    for (const SqlSkippedClause &c : r.skippedClauses)
        out += c.table + "." + c.clause + "; ";
    for (const SqlOutsideReference &o : r.outsideReferences)
        out += nameOf(r.diagram, o.fromEntityId) + "->" + o.table + "; ";
    return out;
}

ErdField column(std::string name, std::string type, bool primary = false, bool nullable = true,
                std::string comment = "")
{
    // Items in braces are evaluated left to right, so the id is built from `name` before the next
    // item moves it away. The fixed `false` is the foreign-key mark. Columns of the same name in
    // two tables get the same id, so ids made here are not unique across a diagram.
    return {"f_" + name, std::move(name), std::move(type),   primary,
            false,       nullable,        std::move(comment)};
}

ErdEntity entity(std::string id, std::string name, std::vector<ErdField> fields,
                 std::string comment = "")
{
    // Place and colour keep their defaults; a test that needs them sets them afterwards.
    ErdEntity e;
    e.id = std::move(id);
    e.name = std::move(name);
    e.comment = std::move(comment);
    e.fields = std::move(fields);
    return e;
}

// The diagrams of the generator's own tests, and a few more shapes.
struct HandPicked {
    // Names the case in the failure trace.
    const char *what;
    ErdCanvasData data;
};

// Shapes that must survive the trip through SQL in each dialect. The mutation test also uses their
// SQL as its raw material, so a shape added here widens both tests. One that some database refuses
// belongs in the separate test for such shapes.
std::vector<HandPicked> handPickedDiagrams()
{
    std::vector<HandPicked> out;
    {
        ErdCanvasData d;
        d.entities = {entity("e1", "users",
                             {column("id", "INT", true, false),
                              column("email", "VARCHAR(255)", false, true, "로그인 ID")},
                             "회원"),
                      entity("e2", "roles", {column("id", "INT", true, false)})};
        // `r3` points at `e_gone`, which no table has, so it must be missing after the round trip
        // while the other two come back.
        d.relations = {{"r1", "e1", "e2", ErdRelationType::manyToMany},
                       {"r2", "e2", "e1", ErdRelationType::oneToMany},
                       {"r3", "e1", "e_gone", ErdRelationType::manyToOne}};
        out.push_back({"users and roles", d});
    }
    out.push_back(
        {"no primary key",
         {{entity("e1", "t", {column("a", "TEXT"), column("b", "TEXT", false, false)})}, {}}});
    // Both ends of the many-to-many relation are the same table, and its key is the second column
    // rather than the first.
    out.push_back(
        {"a table related to itself, many to many",
         {{entity("e1", "A", {column("x", "INT"), column("Code", "CHAR(3)", true, false)})},
          {{"r1", "e1", "e1", ErdRelationType::manyToMany}}}});
    // The two key columns have an ordinary one between them. The columns must come back in field
    // order with the marks on `code` and `id` only.
    out.push_back({"two key fields in field order",
                   {{entity("e1", "t",
                            {column("code", "CHAR(2)", true), column("x", "INT"),
                             column("id", "INT", true)})},
                    {}}});
    // Neither table has a key that a join table could refer to, yet the relation must still come
    // back as many to many.
    out.push_back({"join table of entities without keys",
                   {{entity("e1", "Users", {column("name", "TEXT")}),
                     entity("e2", "Roles", {column("label", "TEXT")})},
                    {{"r1", "e1", "e2", ErdRelationType::manyToMany}}}});
    // One relation of each type between the same two tables. `r1` runs the other way, so a reader
    // that lost the direction would fail here.
    out.push_back({"notes with every short label",
                   {{entity("e1", "a", {column("id", "INT", true)}),
                     entity("e2", "b", {column("id", "INT", true)})},
                    {{"r1", "e2", "e1", ErdRelationType::manyToOne},
                     {"r2", "e1", "e2", ErdRelationType::oneToOne},
                     {"r3", "e1", "e2", ErdRelationType::oneToMany},
                     {"r4", "e1", "e2", ErdRelationType::manyToMany}}}});
    // These types hold commas, spaces, brackets and quotes of their own. The comma in
    // `DECIMAL(10,2)` or 'a,b' must not end the column, and the doubled quote in 'it''s' must not
    // end the string.
    out.push_back(
        {"types of every kind the allow-list passes",
         {{entity("e1", "kinds",
                  {column("id", "BIGINT", true, false), column("price", "DECIMAL(10,2)"),
                   column("spaced", "NUMERIC(5, 2)", false, false),
                   column("tz", "TIMESTAMP WITH TIME ZONE"),
                   column("n", "INT DEFAULT 5", false, false), column("s", "TEXT DEFAULT 'a,b'"),
                   column("q", "TEXT DEFAULT 'it''s'")})},
          {}}});
    {
        // Quotes of every dialect in the names, line breaks in a name and a comment.
        ErdCanvasData d;
        // A quote or line break written without escaping would end the name or comment early, and
        // the rest would be read as SQL of its own. The break inside the name `n\nm` has to come
        // back as a break, while those in a table's comment become spaces.
        d.entities = {
            entity("e1", "a`b\"c]d'e",
                   {column("x`\"]", "INT", true, false, "it's'); DROP TABLE t; --")},
                   "line one\nDROP TABLE users;\r\nthree"),
            entity("e2", "n\nm", {column("v", "TEXT")}),
            entity("e3", "회원 정보", {column("이름", "VARCHAR(50)", true, false)}, "한글 테이블")};
        d.relations = {{"r1", "e1", "e2", ErdRelationType::manyToMany},
                       {"r2", "e2", "e1", ErdRelationType::oneToMany},
                       {"r3", "e3", "e2", ErdRelationType::manyToOne}};
        out.push_back({"hostile and Korean names", d});
    }
    return out;
}

// What SQL written by Kivora holds of a diagram: no ids, places or colours; no foreign-key
// marks (the generator writes relations as notes); column comments only in PostgreSQL; a
// table's comment on one line; names upper-cased for Oracle; only relations whose tables exist.
std::string whatTheSqlKeeps(ErdCanvasData d, SqlDbType dialect)
{
    // Turns each line break into one space. In "a\r\nb" the \r is dropped because \n follows and
    // the \n becomes the space, giving "a b"; a lone \r becomes a space itself.
    auto oneLine = [](std::string s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                continue;
            out += s[i] == '\n' || s[i] == '\r' ? ' ' : s[i];
        }
        return out;
    };
    // Changes ASCII letters only. The bytes of Korean names lie outside a to z and pass through
    // unchanged.
    auto upper = [](std::string s) {
        for (char &c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        return s;
    };
    // `d` was passed by value, so these edits leave the caller's diagram whole for the next
    // dialect.
    for (ErdEntity &e : d.entities) {
        e.comment = oneLine(e.comment);
        if (dialect == SqlDbType::oracle)
            e.name = upper(e.name);
        for (ErdField &f : e.fields) {
            f.isForeignKey = false;
            if (dialect != SqlDbType::postgresql)
                f.comment.clear();
            if (dialect == SqlDbType::oracle)
                f.name = upper(f.name);
        }
    }
    // Runs after the renaming, which does no harm because relations find their tables by id. The
    // test reads only `d.entities`, so shrinking `d.relations` meanwhile does not disturb it.
    std::erase_if(d.relations, [&](const ErdRelation &r) {
        return nameOf(d, r.fromEntityId) == "?" || nameOf(d, r.toEntityId) == "?";
    });
    return describe(d);
}

// Writes each hand-picked diagram as SQL, imports that SQL and compares both sides as text.
// Nothing may be reported as skipped either: the generator's relation notes have to be understood,
// not passed over.
TEST(SqlImport, KivorasOwnSqlComesBackAsTheSameDiagramInEveryDialect)
{
    for (const HandPicked &picked : handPickedDiagrams()) {
        for (SqlDbType dialect : allSqlDbTypes) {
            const std::string sql = _generateSqlFromErd(picked.data, dialect);
            // The trace carries the generated SQL, so a failure can be studied without running the
            // generator again.
            SCOPED_TRACE(std::string(picked.what) + " / " + std::string(sqlDbTypeName(dialect)) +
                         "\n" + sql);
            const SqlImportResult result = import(sql, dialect);
            EXPECT_EQ(describe(result.diagram), whatTheSqlKeeps(picked.data, dialect));
            EXPECT_EQ(describeSkipped(result), "");
        }
    }
}

// PostgreSQL writes a table of no columns and a self-join table of one column twice the same;
// the real databases refuse such tables, and so do their parsers.
TEST(SqlImport, ShapesOnlySomeDatabasesAcceptComeBackWhereTheyDo)
{
    ErdCanvasData empty;
    // `t` has no columns. SQLite refuses the statement, so only `u` comes back and the loss is
    // reported with its line; in the other dialects `t` returns as an empty table.
    empty.entities = {entity("e1", "t", {}), entity("e2", "u", {column("id", "INT", true)})};
    for (SqlDbType dialect : allSqlDbTypes) {
        const SqlImportResult result = import(_generateSqlFromErd(empty, dialect), dialect);
        if (dialect == SqlDbType::sqlite) {
            EXPECT_EQ(describe(result.diagram), "u: id INT PK\n");
            EXPECT_EQ(describeSkipped(result), "5:CREATE TABLE; ");
        } else {
            EXPECT_EQ(describe(result.diagram), whatTheSqlKeeps(empty, dialect))
                << sqlDbTypeName(dialect);
        }
    }
}

// Each case is a schema as a person or a dump tool would write it, with the diagram expected from
// it and the list of what was passed over. Together they pin down quoting, folding of names, keys
// written inline or apart, later ALTER TABLE statements and comments for each dialect.
TEST(SqlImport, HandWrittenSchemasInTheStyleOfEachDialect)
{
    struct Case {
        const char *what;
        SqlDbType dialect;
        const char *sql;
        // Names lose their quotes, but types stay as written, so `[CustomerID] [int]` gives
        // "CustomerID [int]". Unquoted names fold to lower case in PostgreSQL and to upper case in
        // Oracle. A default stays with the type, and NN appears only where NOT NULL was written.
        // Columns from ALTER TABLE come last. A key to an unknown table still marks its column, as
        // with `body` in the MySQL case, but gives no relation.
        const char *diagram;
        const char *skipped;
    } cases[] = {
        {"PostgreSQL: keys inline and apart, defaults, CHECK, comments, unquoted names fold",
         SqlDbType::postgresql, R"sql(
SET client_encoding = 'UTF8';
CREATE TABLE public.Customers (
    id bigserial PRIMARY KEY,
    "Name" character varying(100) NOT NULL,
    age integer CHECK (age >= 0) DEFAULT 0,
    tags text[] DEFAULT '{}'::text[],
    created_at timestamptz NOT NULL DEFAULT now()
);
-- 주문
CREATE TABLE "주문" (
    "번호" INT NOT NULL,
    customer_id BIGINT REFERENCES customers (id) ON DELETE CASCADE,
    total NUMERIC(12, 2) NOT NULL DEFAULT 0,
    CONSTRAINT pk_order PRIMARY KEY ("번호"),
    CONSTRAINT positive CHECK (total >= 0),
    UNIQUE (customer_id, total)
);
ALTER TABLE ONLY "주문" ADD CONSTRAINT fk_self FOREIGN KEY ("번호") REFERENCES "주문"("번호");
COMMENT ON TABLE customers IS '고객';
COMMENT ON COLUMN customers."Name" IS '이름 ''별명''';
CREATE INDEX idx_total ON "주문" (total);
INSERT INTO customers VALUES (1, 'a', 1, '{}', now());
CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql;
\connect other
CREATE TABLE after_connect (id INT)
)sql",
         "customers '고객': id bigserial PK, Name character varying(100) NN '이름 '별명'', "
         "age integer DEFAULT 0, tags text[] DEFAULT '{}'::text[], "
         "created_at timestamptz DEFAULT now() NN\n"
         "주문 '주문': 번호 INT PK NN FK, customer_id BIGINT FK, total NUMERIC(12, 2) DEFAULT 0 "
         "NN\n"
         "after_connect: id INT\n"
         "주문 N:1 customers\n주문 N:1 주문\n",
         "2:SET client_encoding; 22:CREATE INDEX; 23:INSERT INTO; 24:CREATE FUNCTION; "
         "25:\\connect; "
         "customers.CHECK; 주문.CHECK; 주문.UNIQUE; "},
        {"SQLite: as SQLite keeps it; AUTOINCREMENT, WITHOUT ROWID, views and triggers skipped",
         SqlDbType::sqlite, R"sql(
PRAGMA foreign_keys = ON;
BEGIN TRANSACTION;
CREATE TABLE IF NOT EXISTS [artist] (
  ArtistId INTEGER PRIMARY KEY AUTOINCREMENT,
  `Name` NVARCHAR(120) NOT NULL DEFAULT 'x' CHECK (length(Name) > 0)
);
CREATE TABLE "album" (
  AlbumId INTEGER NOT NULL,
  Title TEXT,
  ArtistId INTEGER NOT NULL,
  PRIMARY KEY (AlbumId),
  UNIQUE (Title),
  FOREIGN KEY (ArtistId) REFERENCES Artist (ArtistId) ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE track(id, album REFERENCES album, "곡 이름" 텍스트);
CREATE VIEW v AS SELECT * FROM album;
CREATE TRIGGER tr AFTER INSERT ON album BEGIN
  INSERT INTO track VALUES (1, 2, 3);
  DELETE FROM track;
END;
CREATE TABLE album (x);
COMMIT;
)sql",
         "artist: ArtistId INTEGER PK, Name NVARCHAR(120) DEFAULT 'x' NN\n"
         "album: AlbumId INTEGER PK NN, Title TEXT, ArtistId INTEGER NN FK\n"
         "track: id , album  FK, 곡 이름 텍스트\n"
         "album N:1 artist\ntrack N:1 album\n",
         "2:PRAGMA foreign_keys; 3:BEGIN TRANSACTION; 17:CREATE VIEW; 18:CREATE TRIGGER; "
         "22:CREATE TABLE; 23:COMMIT; artist.CHECK; album.UNIQUE; "},
        {"MySQL: a dump with backquotes, inline comments, KEY lines and table options",
         SqlDbType::mysql, R"sql(
/*!40101 SET NAMES utf8mb4 */;
DROP TABLE IF EXISTS `users`;
CREATE TABLE `users` (
  `id` int unsigned NOT NULL AUTO_INCREMENT COMMENT '사용자 번호',
  `email` varchar(255) COLLATE utf8mb4_bin NOT NULL,
  `nick` varchar(50) DEFAULT NULL COMMENT 'it\'s \\ ok',
  `updated` timestamp NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_email` (`email`),
  KEY `idx_nick` (`nick`(10))
) ENGINE=InnoDB AUTO_INCREMENT=5 DEFAULT CHARSET=utf8mb4 COMMENT='회원';
CREATE TABLE posts (
  id BIGINT PRIMARY KEY,
  user_id INT UNSIGNED NOT NULL,
  body TEXT,
  CONSTRAINT `fk_posts_user` FOREIGN KEY (`user_id`) REFERENCES `users` (`id`) ON DELETE CASCADE,
  CHECK (id > 0)
);
ALTER TABLE posts ADD COLUMN extra INT;
ALTER TABLE `posts` ADD CONSTRAINT fk2 FOREIGN KEY (body) REFERENCES nowhere (x);
LOCK TABLES `users` WRITE;
INSERT INTO `users` VALUES (1,'a;b','c',NULL);
UNLOCK TABLES;
)sql",
         "users '회원': id int unsigned AUTO_INCREMENT PK NN '사용자 번호', "
         "email varchar(255) COLLATE utf8mb4_bin NN, nick varchar(50) DEFAULT NULL 'it's \\ ok', "
         "updated timestamp DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP\n"
         "posts: id BIGINT PK, user_id INT UNSIGNED NN FK, body TEXT FK, extra INT\n"
         "posts N:1 users\n",
         "3:DROP TABLE; 22:LOCK TABLES; 23:INSERT INTO; 24:UNLOCK TABLES; "
         "users.UNIQUE; posts.CHECK; posts->nowhere; "},
        {"SQL Server: [dbo]. names, IDENTITY, GO batches, extended properties",
         SqlDbType::sqlserver, R"sql(
USE [shop]
GO
SET ANSI_NULLS ON
GO
CREATE TABLE [dbo].[Customer](
	[CustomerID] [int] IDENTITY(1,1) NOT NULL,
	[Name] [nvarchar](100) NULL,
	[Email] nvarchar(200) CONSTRAINT DF_Email DEFAULT (N'none') NOT NULL,
 CONSTRAINT [PK_Customer] PRIMARY KEY CLUSTERED ([CustomerID] ASC)
 WITH (PAD_INDEX = OFF) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE dbo.[Order] (
    OrderID INT NOT NULL PRIMARY KEY NONCLUSTERED,
    CustomerID INT NOT NULL,
    Total MONEY CHECK (Total > 0)
);
ALTER TABLE [dbo].[Order] WITH CHECK ADD CONSTRAINT [FK_Order_Customer] FOREIGN KEY([CustomerID])
REFERENCES [dbo].[Customer] ([CustomerID])
GO
EXEC sys.sp_addextendedproperty @name=N'MS_Description', @value=N'고객' , @level0type=N'SCHEMA',@level0name=N'dbo', @level1type=N'TABLE',@level1name=N'Customer'
GO
EXEC sp_addextendedproperty N'MS_Description', N'이름', N'SCHEMA', N'dbo', N'TABLE', N'Customer', N'COLUMN', N'Name';
CREATE NONCLUSTERED INDEX IX_Name ON dbo.Customer (Name);
ALTER TABLE [dbo].[Order] ADD [Note] NVARCHAR(50) NULL, [Flag] BIT NOT NULL DEFAULT 0
GO
)sql",
         "Customer '고객': CustomerID [int] IDENTITY(1,1) PK NN, Name [nvarchar](100) '이름', "
         "Email nvarchar(200) CONSTRAINT DF_Email DEFAULT (N'none') NN\n"
         "Order: OrderID INT PK NN, CustomerID INT NN FK, Total MONEY, Note NVARCHAR(50), "
         "Flag BIT DEFAULT 0 NN\n"
         "Order N:1 Customer\n",
         "2:USE; 4:SET ANSI_NULLS; 25:CREATE NONCLUSTERED; Order.CHECK; "},
        {"Oracle: unquoted names fold to upper case, COMMENT ON, ALTER … ADD ( … ), slash lines",
         SqlDbType::oracle, R"sql(
CREATE TABLE dept (
  deptno NUMBER(2) CONSTRAINT pk_dept PRIMARY KEY,
  dname VARCHAR2(14 CHAR) DEFAULT 'N/A' NOT NULL,
  "loc" VARCHAR2(13)
) TABLESPACE users;
CREATE TABLE emp (
  empno NUMBER(4) NOT NULL,
  deptno NUMBER(2),
  sal NUMBER(7,2) CONSTRAINT ck_sal CHECK (sal > 0),
  CONSTRAINT pk_emp PRIMARY KEY (empno)
);
ALTER TABLE emp ADD (CONSTRAINT fk_deptno FOREIGN KEY (deptno) REFERENCES dept (deptno), bonus NUMBER(7,2) DEFAULT 0);
COMMENT ON TABLE dept IS '부서';
COMMENT ON COLUMN emp.sal IS q'[it's pay]';
CREATE SEQUENCE emp_seq START WITH 1;
BEGIN
  NULL;
END;
/
)sql",
         "DEPT '부서': DEPTNO NUMBER(2) PK, DNAME VARCHAR2(14 CHAR) DEFAULT 'N/A' NN, "
         "loc VARCHAR2(13)\n"
         "EMP: EMPNO NUMBER(4) PK NN, DEPTNO NUMBER(2) FK, SAL NUMBER(7,2) 'it's pay', "
         "BONUS NUMBER(7,2) DEFAULT 0\n"
         "EMP N:1 DEPT\n",
         "16:CREATE SEQUENCE; 17:BEGIN NULL; EMP.CHECK; "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SqlImportResult result = import(c.sql, c.dialect);
        EXPECT_EQ(describe(result.diagram), c.diagram);
        EXPECT_EQ(describeSkipped(result), c.skipped);
    }
}

// Each text must be refused with the same kind and the same count in every dialect, although the
// dialects differ in how they read SQL.
TEST(SqlImport, RefusesATextItCannotReadWithATypedError)
{
    struct Case {
        // A `std::string` and not a C string, because one of the texts holds a zero byte and a C
        // string would end there.
        std::string sql;
        SqlImportErrorKind kind;
        // How many statements were read and passed over before the importer found that no table
        // was left: an INSERT and a DROP give 2. The other kinds of refusal expect 0.
        std::size_t skipped;
    };
    std::string manyStatements;
    // The `<=` makes one statement more than the limit, the smallest number that must be refused.
    for (std::size_t i = 0; i <= maxSqlImportStatements; ++i)
        manyStatements += "SELECT 1;";
    // The length 47 is 23 + 1 + 23: two statements with the zero byte between them, so the text
    // really goes on past it. The oversized text is all spaces and the long list has no table, so
    // both would be `noTable` if the limits were not checked first.
    const Case cases[] = {
        {"", SqlImportErrorKind::noTable, 0},
        {"-- only a comment\n/* and another */", SqlImportErrorKind::noTable, 0},
        {"INSERT INTO t VALUES (1); DROP TABLE t;", SqlImportErrorKind::noTable, 2},
        {"CREATE TABLE (broken", SqlImportErrorKind::noTable, 1},
        {std::string("CREATE TABLE t (a INT);\0CREATE TABLE u (b INT);", 47),
         SqlImportErrorKind::notText, 0},
        {"CREATE TABLE t (a \xFF);", SqlImportErrorKind::notText, 0},
        {std::string(maxSqlImportBytes + 1, ' '), SqlImportErrorKind::tooLarge, 0},
        {manyStatements, SqlImportErrorKind::tooManyStatements, 0},
    };
    for (const Case &c : cases) {
        for (SqlDbType dialect : allSqlDbTypes) {
            try {
                import(c.sql, dialect);
                // Reached only when the import returns. The message is cut to 60 characters
                // because one of the texts is larger than the byte limit. An error of another type
                // is not caught below and fails the test.
                ADD_FAILURE() << "no error: " << c.sql.substr(0, 60) << " / "
                              << sqlDbTypeName(dialect);
            } catch (const SqlImportError &e) {
                EXPECT_EQ(e.kind(), c.kind)
                    << c.sql.substr(0, 60) << " / " << sqlDbTypeName(dialect);
                EXPECT_EQ(e.skippedStatements(), c.skipped)
                    << c.sql.substr(0, 60) << " / " << sqlDbTypeName(dialect);
            }
        }
    }
}

// SQLite runs what the text says: in a database that can hold a schema and nothing else.
TEST(SqlImport, SqliteTouchesNoFileAndRunsNothingButTableDefinitions)
{
    // ATTACH and VACUUM INTO below both name this file, so it would appear if either of them were
    // run.
    const std::filesystem::path attached =
        std::filesystem::temp_directory_path() / "kivora_sql_import_attach_probe";
    // Removes what an earlier run may have left; otherwise the check after the import could fail
    // for a file this import never made.
    std::filesystem::remove(attached);
    // One statement to a line, so the line numbers below name the statements. The recursive query
    // has no end and would hang the test if it were run. The tables made with AS take their rows
    // from a query, so creating them would mean running it.
    const std::string sql = "ATTACH DATABASE '" + attached.string() +
                            "' AS x;\n"
                            "CREATE TABLE x.t(a);\n"
                            "CREATE TABLE kept(a INT);\n"
                            "CREATE TEMP TABLE tmp(a);\n"
                            "PRAGMA writable_schema = 1;\n"
                            "VACUUM INTO '" +
                            attached.string() +
                            "';\n"
                            "SELECT load_extension('/tmp/nothing');\n"
                            "CREATE VIRTUAL TABLE v USING fts5(a);\n"
                            "CREATE TABLE copy AS SELECT * FROM kept;\n"
                            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                            "SELECT count(*) FROM c;\n"
                            "DETACH DATABASE x;\n"
                            "INSERT INTO kept VALUES (1);\n"
                            // A CREATE that would run something, a large allocation here.
                            "CREATE TABLE big AS VALUES (randomblob(2000000000));\n"
                            "CREATE VIEW v AS SELECT randomblob(2000000000);\n"
                            "CREATE TRIGGER t AFTER INSERT ON kept BEGIN SELECT 1; END;\n"
                            "CREATE INDEX i ON kept (a);\n"
                            // Expressions a table only holds are not run by creating it.
                            "CREATE TABLE later (b BLOB DEFAULT (randomblob(2000000000)), "
                            "c INT GENERATED ALWAYS AS (length(b)));\n";
    const SqlImportResult result = import(sql, SqlDbType::sqlite);
    EXPECT_FALSE(std::filesystem::exists(attached));
    EXPECT_EQ(describe(result.diagram),
              "kept: a INT\nlater: b BLOB DEFAULT randomblob(2000000000), c INT\n");
    // Every line but 3 and 17 must be listed, so that nothing is dropped without the user being
    // told.
    EXPECT_EQ(describeSkipped(result),
              "1:ATTACH DATABASE; 2:CREATE TABLE; 4:CREATE TEMP; 5:PRAGMA writable_schema; "
              "6:VACUUM INTO; 7:SELECT load_extension; 8:CREATE VIRTUAL; 9:CREATE TABLE; 10:WITH "
              "RECURSIVE; 11:DETACH DATABASE; 12:INSERT INTO; 13:CREATE TABLE; 14:CREATE VIEW; "
              "15:CREATE TRIGGER; 16:CREATE INDEX; ");
}

// The first case is the exact shape: named after both tables, with their two key columns in the
// same order, both in the primary key and nothing else. Each later case changes one trait: the
// column order, the name, an extra column, or a key over one column only.
TEST(SqlImport, AJoinTableIsRecognisedOnlyInTheShapeKivoraWritesIt)
{
    const char *tables = "CREATE TABLE a (id INT PRIMARY KEY);\n"
                         "CREATE TABLE b (id INT PRIMARY KEY);\n";
    struct Case {
        const char *join;
        // A recognised join table disappears and leaves "a N:N b". Otherwise it stays a table of
        // its own with two N:1 relations, so that none of its columns are lost.
        const char *diagram;
    } cases[] = {
        {"CREATE TABLE a_b (a_id INT NOT NULL, b_id INT NOT NULL, PRIMARY KEY (a_id, b_id), "
         "FOREIGN KEY (a_id) REFERENCES a(id), FOREIGN KEY (b_id) REFERENCES b(id));",
         "a: id INT PK\nb: id INT PK\na N:N b\n"},
        {"CREATE TABLE a_b (b_id INT NOT NULL, a_id INT NOT NULL, PRIMARY KEY (a_id, b_id), "
         "FOREIGN KEY (a_id) REFERENCES a(id), FOREIGN KEY (b_id) REFERENCES b(id));",
         "a: id INT PK\nb: id INT PK\na_b: b_id INT PK NN FK, a_id INT PK NN FK\n"
         "a_b N:1 a\na_b N:1 b\n"},
        {"CREATE TABLE links (a_id INT NOT NULL, b_id INT NOT NULL, PRIMARY KEY (a_id, b_id), "
         "FOREIGN KEY (a_id) REFERENCES a(id), FOREIGN KEY (b_id) REFERENCES b(id));",
         "a: id INT PK\nb: id INT PK\nlinks: a_id INT PK NN FK, b_id INT PK NN FK\n"
         "links N:1 a\nlinks N:1 b\n"},
        {"CREATE TABLE a_b (a_id INT NOT NULL, b_id INT NOT NULL, note TEXT, "
         "PRIMARY KEY (a_id, b_id), FOREIGN KEY (a_id) REFERENCES a(id), "
         "FOREIGN KEY (b_id) REFERENCES b(id));",
         "a: id INT PK\nb: id INT PK\na_b: a_id INT PK NN FK, b_id INT PK NN FK, note TEXT\n"
         "a_b N:1 a\na_b N:1 b\n"},
        {"CREATE TABLE a_b (a_id INT NOT NULL, b_id INT NOT NULL, PRIMARY KEY (a_id), "
         "FOREIGN KEY (a_id) REFERENCES a(id), FOREIGN KEY (b_id) REFERENCES b(id));",
         "a: id INT PK\nb: id INT PK\na_b: a_id INT PK NN FK, b_id INT NN FK\n"
         "a_b N:1 a\na_b N:1 b\n"},
    };
    // Unquoted names stay lower case in these three dialects, as the expected strings need; Oracle
    // would fold them to upper case.
    for (const Case &c : cases)
        for (SqlDbType dialect : {SqlDbType::postgresql, SqlDbType::sqlite, SqlDbType::mysql})
            EXPECT_EQ(describe(import(std::string(tables) + c.join, dialect).diagram), c.diagram)
                << c.join << " / " << sqlDbTypeName(dialect);
}

TEST(SqlImport, GuessesTheDialectFromWhatOnlyOneWrites)
{
    struct Case {
        std::string sql;
        // Empty means no guess: either the text has no telling mark, or the marks of two dialects
        // balance.
        std::optional<SqlDbType> dialect;
    };
    // The backquotes in the last entry speak for MySQL and `SERIAL` for PostgreSQL. With one mark
    // on each side neither may win, and the order in which dialects are tried must not decide.
    std::vector<Case> cases = {
        {"CREATE TABLE `t` (id INT AUTO_INCREMENT) ENGINE=InnoDB;", SqlDbType::mysql},
        {"CREATE TABLE t (id SERIAL, tags TEXT[], d JSONB DEFAULT '{}'::jsonb);",
         SqlDbType::postgresql},
        {"CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT) WITHOUT ROWID;", SqlDbType::sqlite},
        {"CREATE TABLE t (id NUMBER(10), name VARCHAR2(20));", SqlDbType::oracle},
        {"CREATE TABLE [dbo].[t] ([id] INT IDENTITY(1,1), n NVARCHAR(10));\nGO",
         SqlDbType::sqlserver},
        {"CREATE TABLE t (id INT);", std::nullopt},
        {"", std::nullopt},
        {"CREATE TABLE `t` (id SERIAL);", std::nullopt}, // one mark each
    };
    ErdCanvasData d;
    d.entities = {entity("e1", "t", {column("id", "INT", true)})};
    // Even a table with a single plain column has to be recognised from the generator's own
    // output, so what the generator writes must keep a mark for each dialect.
    for (SqlDbType dialect : allSqlDbTypes)
        cases.push_back({_generateSqlFromErd(d, dialect), dialect});
    for (const Case &c : cases)
        EXPECT_EQ(guessSqlDialect(c.sql), c.dialect) << c.sql;
}

// The text is outside input: mutated schemas, quotes and comments left open, brackets that
// never close, must give a diagram or a SqlImportError in every dialect, never a crash or a
// hang (the sanitizer build runs this too).
TEST(SqlImport, MutatedSchemasAreReadOrRefusedCleanly)
{
    std::string original;
    for (const HandPicked &picked : handPickedDiagrams())
        original += _generateSqlFromErd(picked.data, SqlDbType::postgresql);
    // Adds the constructs the generated SQL may lack: backslash escapes, bracketed names, `q'[…]'`
    // and `$$` strings, and lines that end a batch. Mutations can then damage each kind of
    // quoting, not only PostgreSQL's.
    original += "CREATE TABLE `m` (`a` INT COMMENT 'x\\'y', [b] INT IDENTITY(1,1), c "
                "VARCHAR2(5) DEFAULT q'[a;b]', d TEXT DEFAULT $$;$$, e INT REFERENCES m);\n"
                "ALTER TABLE m ADD (f INT, CONSTRAINT k FOREIGN KEY (f) REFERENCES m(a));\n"
                "\\connect x\nCREATE TRIGGER t BEGIN SELECT 1; END;\nGO\n/\n"
                "EXEC sp_addextendedproperty N'MS_Description', N'x', N'SCHEMA', N'dbo', "
                "N'TABLE', N'm';\nCOMMENT ON COLUMN m.a IS 'y';\n";
    // Mostly characters that open or close something, so a single insertion can leave a string,
    // comment or bracket open. The letters can damage or extend keywords.
    const std::string alphabet = "();,'\"`[]$-/*#\\\n :.=NqE0aCREATE TABLE";
    // A fixed seed, and the generator's raw numbers rather than a library distribution, so a
    // failing round comes back the same on the next run.
    std::mt19937 random(2024);
    int read = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = original;
        const int edits = 1 + int(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length: an insertion then appends, and the other two
            // edits change nothing. The + 1 also avoids a division by zero once an earlier edit
            // has cut the text down to nothing.
            const std::size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            case 1:
                // Removes up to eight bytes, fewer at the end of the text. This can split a Korean
                // character, and the import may then refuse the text as invalid.
                text.erase(at, 1 + random() % 8);
                break;
            default:
                // Cuts off everything from `at` on, which often leaves a statement or string
                // unfinished. Later edits of the same round work on what remains.
                text.resize(at);
            }
        }
        for (SqlDbType dialect : allSqlDbTypes) {
            try {
                const SqlImportResult result = import(text, dialect);
                // A returned result must hold at least one table; a text without any has to end in
                // an error instead.
                EXPECT_GT(result.tableCount(), 0u);
                // Counts each text once per dialect that could read it, so one round can add
                // several.
                ++read;
            } catch (const SqlImportError &) {
            }
        }
    }
    // The sweep means something only if most mutations still hold tables.
    EXPECT_GT(read, 1000);
}

// PostgreSQL's tree of an expression hundreds of levels deep nests deeper than our JSON reader
// goes: that statement alone is skipped, as one the grammar refused would be.
TEST(SqlImport, AnExpressionTooDeepForTheTreeSkipsItsStatementOnly)
{
    std::string sql = "CREATE TABLE deep (x INT CHECK (x > 0";
    // Each turn opens one bracket, and the line after the loop closes all 400, then the CHECK and
    // the table. The statement is therefore complete SQL, and only its depth can cause the skip.
    for (int i = 0; i < 400; ++i)
        sql += " + (1";
    sql += std::string(400, ')') + "));\nCREATE TABLE plain (id INT);";
    const SqlImportResult result = import(sql, SqlDbType::postgresql);
    EXPECT_EQ(describe(result.diagram), "plain: id INT\n");
    // The table after the deep one was read, so the failure did not spread beyond its own
    // statement.
    EXPECT_EQ(describeSkipped(result), "1:CREATE TABLE; ");
}

TEST(SqlImport, AByteOrderMarkOrWindowsLineEndsChangeNothing)
{
    // The comment before the first table becomes that table's comment, and the last line is a
    // relation note. A byte order mark left in place would stand before the first comment, and a
    // stray \r could end up in "회원" or in the name `users`.
    const std::string sql =
        "\xEF\xBB\xBF-- 회원\r\nCREATE TABLE users (\r\n  id INT NOT NULL\r\n);\r\n"
        "CREATE TABLE roles (id INT);\r\n"
        "-- 관계 (FK 컬럼을 직접 정의한 경우 참고하세요)\r\n-- roles 1:N users\r\n";
    for (SqlDbType dialect : allSqlDbTypes) {
        const SqlImportResult result = import(sql, dialect);
        // Oracle folds the table names, and the note written in lower case must still find them.
        const bool upper = dialect == SqlDbType::oracle;
        EXPECT_EQ(describe(result.diagram),
                  upper ? "USERS '회원': ID INT NN\nROLES: ID INT\nROLES 1:N USERS\n"
                        : "users '회원': id INT NN\nroles: id INT\nroles 1:N users\n")
            << sqlDbTypeName(dialect);
        EXPECT_EQ(describeSkipped(result), "") << sqlDbTypeName(dialect);
    }
}

TEST(SqlImport, IdsComeFromTheCallersSource)
{
    std::int64_t now = 500;
    // `now` is never advanced, so each number above 500 comes from the source's own counting. The
    // lambda holds a reference, so `now` has to outlive `ids`.
    ErdIdSource ids([&now] { return now; });
    const SqlImportResult result = importSqlSchema(
        "CREATE TABLE a (id INT PRIMARY KEY); CREATE TABLE b (a_id INT REFERENCES a);",
        SqlDbType::postgresql, ids);
    std::vector<std::string> all;
    for (const ErdEntity &e : result.diagram.entities) {
        all.push_back(e.id);
        for (const ErdField &f : e.fields)
            all.push_back(f.id);
    }
    for (const ErdRelation &r : result.diagram.relations)
        all.push_back(r.id);
    // Tables, fields and relations share one counter and differ in the first letter. Each table is
    // numbered before its own fields, and the relation comes after both tables.
    EXPECT_EQ(all, (std::vector<std::string>{"e500", "f501", "e502", "f503", "r504"}));
}

// The comparisons are strict, so cards that only touch do not overlap: one that ends at x = 100
// and another that starts there pass.
bool overlaps(const ErdEntity &a, const ErdEntity &b)
{
    const Rect ra = erd::cardRect(a);
    const Rect rb = erd::cardRect(b);
    return ra.x < rb.x + rb.width && rb.x < ra.x + ra.width && ra.y < rb.y + rb.height &&
           rb.y < ra.y + ra.height;
}

TEST(SqlImport, TheGridKeepsRelatedTablesTogetherAndNoCardsOverlap)
{
    // Two chains of related tables, declared interleaved, and a loner first: each chain comes
    // out in one run from its hub, the loner last.
    std::string sql = "CREATE TABLE loner (id INT);\n";
    // `a0` and `b0` are the hubs and refer to nothing; the others refer to their hub. The later
    // `a` tables have five columns and the later `b` tables two, so the cards differ in height and
    // the rows must allow for it.
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        sql += "CREATE TABLE a" + n + " (id INT" +
               (i ? ", p INT REFERENCES a0, q INT, r INT, s INT" : "") + ");\n";
        sql += "CREATE TABLE b" + n + " (id INT" + (i ? ", p INT REFERENCES b0" : "") + ");\n";
    }
    const ErdCanvasData d = import(sql, SqlDbType::postgresql).diagram;
    ASSERT_EQ(d.entities.size(), 13u);
    // Pointers into `d.entities`, which stay valid because `d` is const and cannot grow.
    std::vector<const ErdEntity *> byPlace;
    for (const ErdEntity &e : d.entities)
        byPlace.push_back(&e);
    std::sort(byPlace.begin(), byPlace.end(), [](const ErdEntity *a, const ErdEntity *b) {
        // Sorts by row and then from left to right, which is reading order only because the cards
        // of a row share the same y.
        return std::tie(a->y, a->x) < std::tie(b->y, b->x);
    });
    std::string order;
    for (const ErdEntity *e : byPlace)
        order += e->name + " ";
    EXPECT_EQ(order, "a0 a1 a2 a3 a4 a5 b0 b1 b2 b3 b4 b5 loner ");
    for (std::size_t i = 0; i < d.entities.size(); ++i)
        for (std::size_t j = i + 1; j < d.entities.size(); ++j)
            EXPECT_FALSE(overlaps(d.entities[i], d.entities[j]))
                << d.entities[i].name << " / " << d.entities[j].name;
    // Four to a row: ceil(sqrt(13)).
    EXPECT_EQ(byPlace[4]->x, byPlace[0]->x);
    // Index 4 is the fifth card, so it must open the second row, directly below the first card.
    EXPECT_GT(byPlace[4]->y, byPlace[0]->y);
}

TEST(SqlImport, MergingReplacesOrKeepsTablesOfTheSameName)
{
    ErdCanvasData existing;
    // `Users` and `Archive` differ from the SQL's spelling in case only, so matching by exact name
    // would add a second users table and lose the link to the archive.
    existing.entities = {entity("e_users", "Users", {column("id", "INT", true)}, "old"),
                         entity("e_notes", "notes", {column("id", "INT", true)}),
                         entity("e_archive", "Archive", {column("id", "INT", true)})};
    // A place and colour that the import could not produce by chance, to show that a replaced
    // table keeps its own.
    existing.entities[0].x = 900;
    existing.entities[0].y = 700;
    existing.entities[0].headerColorIndex = 3;
    // Both relations join tables that the SQL also defines. They are gone after a replacing merge
    // and still there after a keeping one.
    existing.relations = {{"r_old", "e_notes", "e_users", ErdRelationType::oneToOne},
                          {"r_self", "e_users", "e_users", ErdRelationType::oneToMany}};
    const SqlImportResult imported =
        import("CREATE TABLE users (id BIGINT PRIMARY KEY, email TEXT);\n"
               "CREATE TABLE orders (id INT, user_id INT REFERENCES users, note_id INT "
               "REFERENCES notes, archive_id INT REFERENCES archive);\n"
               "CREATE TABLE notes (id INT);",
               SqlDbType::sqlite);
    // `notes` is declared after `orders` and is still found. Only `archive` is missing from the
    // SQL, and the merges below resolve it against the page.
    EXPECT_EQ(describeSkipped(imported), "orders->archive; ");

    const ErdCanvasData replaced =
        mergeImportedSchema(existing, imported.diagram, true, imported.outsideReferences);
    EXPECT_EQ(describe(replaced),
              "users: id BIGINT PK, email TEXT\nnotes: id INT\nArchive: id INT PK\n"
              "orders: id INT, user_id INT FK, note_id INT FK, archive_id INT FK\n"
              "orders N:1 Archive\norders N:1 notes\norders N:1 users\n");
    // The replaced table keeps the id it had, so that whatever refers to the table by id still
    // finds it.
    EXPECT_EQ(replaced.entities[0].id, "e_users");
    EXPECT_EQ(replaced.entities[0].x, 900);
    EXPECT_EQ(replaced.entities[0].headerColorIndex, 3);

    const ErdCanvasData kept =
        mergeImportedSchema(existing, imported.diagram, false, imported.outsideReferences);
    // The existing tables keep their columns, so the SQL's `email` is not taken over, and the new
    // relations end at the old tables. Capitals sort before small letters here, which puts `Users`
    // ahead of `notes`.
    EXPECT_EQ(describe(kept), "Users 'old': id INT PK\nnotes: id INT PK\nArchive: id INT PK\n"
                              "orders: id INT, user_id INT FK, note_id INT FK, archive_id INT FK\n"
                              "Users 1:N Users\nnotes 1:1 Users\n"
                              "orders N:1 Archive\norders N:1 Users\norders N:1 notes\n");

    // The new table goes under the lowest card, and a second import adds nothing twice.
    const ErdEntity &orders = kept.entities[3];
    // The bound is the y of 700 given to `Users` plus the height of its card, which a keeping
    // merge does not change.
    EXPECT_GE(orders.y, 700 + erd::cardRect(existing.entities[0]).height);
    // By now `orders` is on the page as well, so its table and its three relations must all be
    // recognised as already there.
    EXPECT_EQ(
        describe(mergeImportedSchema(kept, imported.diagram, false, imported.outsideReferences)),
        describe(kept));
}

} // namespace
