/*
 * Checks SQL import as the workspace provider offers it: making a diagram page from SQL, and
 * merging SQL into a page that exists. The tests read the page's stored text back through
 * `diagramText` and `ErdCanvasData::read`, so they cover what is kept as well as what the call
 * returns. They also hold the import to one undo step, and a refused import to leaving the store
 * as it was. The provider, store, clock and change record come from the shared fixture.
 */
#include "support/provider_fixture.h"

#include "json/format_error.h"

using namespace kivora;
using kivora::testing::ProviderTest;

namespace {

using SqlImportOperations = ProviderTest;

const char *schema = "CREATE TABLE users (id INT PRIMARY KEY);\n"
                     "CREATE TABLE orders (id INT, user_id INT REFERENCES users);";

std::string diagramText(const WorkspaceProvider &provider, std::string_view pageId)
{
    return provider.getErdCanvasBlock(pageId)->text;
}

TEST_F(SqlImportOperations, ANewDiagramPageHoldsTheTablesAndOneUndoTakesItAway)
{
    const std::string before = store().toJsonText();
    const auto made = provider->createErdPageFromSql(schema, SqlDbType::sqlite);
    EXPECT_EQ(made.result.tableCount(), 2u);
    EXPECT_EQ(made.result.relationCount(), 1u);
    EXPECT_EQ(page(made.pageId).pageType, PageType::erd);
    EXPECT_EQ(provider->currentPageId(), made.pageId);
    EXPECT_TRUE(changes.has(WorkspaceChanges::pages));
    // The reader needs an id source, but the stored text carries its own ids; equality with the
    // returned diagram shows that they survive being written and read.
    ErdIdSource ids([] { return std::int64_t{0}; });
    const ErdCanvasData stored = ErdCanvasData::read(diagramText(*provider, made.pageId), ids);
    EXPECT_EQ(stored, made.result.diagram);
    // Ids are the clock's.
    EXPECT_EQ(stored.entities[0].id, "e" + std::to_string(clock.epochMicros()));

    // Adding the page and filling it must be one step, or a single undo would leave part of the
    // import behind.
    EXPECT_EQ(provider->historyStepCount(), 1u);
    provider->undo();
    EXPECT_EQ(store().toJsonText(), before);
}

TEST_F(SqlImportOperations, ImportingIntoADiagramMergesAndUndoPutsTheTextBack)
{
    const std::string pageId = provider->createPage(PageType::erd).id;
    // This table has its own id and no fields, so a replacement shows as the same id with one
    // field.
    const std::string existing =
        R"({"entities":[{"id":"e_u","name":"users","comment":"","x":500.0,"y":60.0,"fields":[]}],"relations":[]})";
    provider->updateErdCanvasData(pageId, existing);
    // Cleared here so that the flag checked below can only come from the import, not from the
    // setup.
    changes = {};

    const SqlImportResult result = provider->importSqlIntoPage(
        pageId,
        "CREATE TABLE users (id INT PRIMARY KEY);\n"
        "CREATE TABLE notes (user_id INT REFERENCES Users, tag_id INT REFERENCES tags);",
        SqlDbType::postgresql, true);
    EXPECT_EQ(result.tableCount(), 2u);
    EXPECT_EQ(result.relationCount(), 1u);
    EXPECT_TRUE(changes.has(WorkspaceChanges::blocks));
    ErdIdSource ids([] { return std::int64_t{0}; });
    const ErdCanvasData merged = ErdCanvasData::read(diagramText(*provider, pageId), ids);
    ASSERT_EQ(merged.entities.size(), 2u);
    EXPECT_EQ(merged.entities[0].id, "e_u"); // replaced in place
    EXPECT_EQ(merged.entities[0].fields.size(), 1u);
    EXPECT_EQ(merged.relations.size(), 1u);
    // notes → tags names no table of the page: it stays outside.
    ASSERT_EQ(result.outsideReferences.size(), 1u);
    EXPECT_EQ(result.outsideReferences[0].table, "tags");

    provider->undo();
    EXPECT_EQ(diagramText(*provider, pageId), existing);
}

TEST_F(SqlImportOperations, AForeignKeyToATableOnlyThePageHasBecomesARelation)
{
    const std::string pageId = provider->createPage(PageType::erd).id;
    provider->updateErdCanvasData(
        pageId,
        R"({"entities":[{"id":"e_u","name":"Users","x":0.0,"y":0.0,"fields":[]}],"relations":[]})");
    // `false` keeps the page's tables. The SQL names `users` and the page has `Users`, so the
    // match must ignore case to reach `e_u`.
    const SqlImportResult result = provider->importSqlIntoPage(
        pageId, "CREATE TABLE notes (user_id INT REFERENCES users);", SqlDbType::sqlite, false);
    EXPECT_EQ(result.relationCount(), 1u); // counted for the app's sentence
    EXPECT_TRUE(result.outsideReferences.empty());
    ErdIdSource ids([] { return std::int64_t{0}; });
    const ErdCanvasData merged = ErdCanvasData::read(diagramText(*provider, pageId), ids);
    ASSERT_EQ(merged.relations.size(), 1u);
    EXPECT_EQ(merged.relations[0].toEntityId, "e_u");
    EXPECT_EQ(merged.relations[0].relationType, ErdRelationType::manyToOne);
}

TEST_F(SqlImportOperations, WhatCannotBeImportedChangesNothing)
{
    const std::string pageId = provider->createPage(PageType::erd).id;
    provider->updateErdCanvasData(pageId, "{not a diagram");
    // Counted after the setup, so only the steps that follow can change it.
    const std::size_t steps = provider->historyStepCount();

    // The page's text is unreadable too, yet the SQL error is the one expected: SQL without a
    // table is refused first.
    EXPECT_THROW(provider->importSqlIntoPage(pageId, "SELECT 1;", SqlDbType::mysql, true),
                 SqlImportError);
    EXPECT_THROW(provider->createErdPageFromSql("DROP TABLE x;", SqlDbType::sqlite),
                 SqlImportError);
    // An unreadable diagram is kept as it is rather than replaced by the import.
    EXPECT_THROW(provider->importSqlIntoPage(pageId, schema, SqlDbType::mysql, true),
                 json::FormatError);
    const std::string notePage = provider->createPage(PageType::note).id;
    const std::string afterNote = store().toJsonText();
    EXPECT_THROW(provider->importSqlIntoPage(notePage, schema, SqlDbType::mysql, true),
                 WorkspaceError);
    EXPECT_THROW(provider->importSqlIntoPage("page_missing", schema, SqlDbType::mysql, true),
                 WorkspaceError);

    EXPECT_EQ(store().toJsonText(), afterNote);
    EXPECT_EQ(diagramText(*provider, pageId), "{not a diagram");
    EXPECT_EQ(provider->historyStepCount(), steps + 1); // the note page only
}

} // namespace
