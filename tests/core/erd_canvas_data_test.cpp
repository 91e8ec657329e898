/*
 * Checks how a diagram of entities, fields and relations is read from JSON and written back, and
 * how WorkspaceProvider keeps that text in a page's diagram block. The value tests use a clock
 * that stands still, which makes the ids given to records without one predictable. Two readers
 * share the same rules: read throws a FormatError naming the bad value, while fromJsonString turns
 * such a text into an empty diagram. The fixture tests follow an edit from updateErdCanvasData to
 * the delayed save, stepping the scheduler by hand.
 */
#include "erd/erd_canvas_data.h"
#include "models/block_model.h"
#include "providers/workspace_provider.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

using namespace kivora;
using namespace kivora::testing;
using namespace std::chrono_literals;

namespace {

// A clock that stands still, as it does for every record read from one text.
ErdIdSource frozenIds(std::int64_t micros = 1'700'000'000'000'000)
{
    // Captured by value, because the returned source outlives this call.
    return ErdIdSource([micros] { return micros; });
}

// Each call starts a new id source at the same time, so reading one text twice gives equal ids and
// the results can be compared.
ErdCanvasData readText(std::string_view text)
{
    ErdIdSource ids = frozenIds();
    return ErdCanvasData::fromJsonString(text, ids);
}

// Wraps one field in the smallest diagram that can hold it. A refused text comes back as an empty
// diagram, and at(0) then throws instead of reading past the end.
ErdField fieldFrom(const std::string &json)
{
    return readText(R"({"entities":[{"id":"e1","fields":[)" + json + "]}]}")
        .entities.at(0)
        .fields.at(0);
}

ErdRelationType relationTypeFrom(const std::string &json)
{
    return readText(R"({"relations":[)" + json + "]}").relations.at(0).relationType;
}

TEST(ErdCanvasData, WritesCompactTextInRecordOrderAndReadsItBackUnchanged)
{
    ErdCanvasData data;
    ErdEntity users;
    users.id = "e1";
    users.name = "users";
    users.comment = "회원 \"목록\"";
    users.x = 470;
    users.y = 320.5;
    users.headerColorIndex = 3;
    users.fields = {{"f1", "id", "INT", true, false, false, ""},
                    {"f2", "email", "VARCHAR(255)", false, true, true, "메일"}};
    ErdEntity roles;
    roles.id = "e2";
    // The name, position and colour are left unset to show what a default entity writes: 200.0 for
    // both coordinates and null for the colour.
    data.entities = {users, roles};
    data.relations = {{"r1", "e1", "e2", ErdRelationType::manyToMany},
                      {"r2", "e2", "e1", ErdRelationType::manyToOne}};

    const std::string text = data.toJsonString();
    // One literal needs the j delimiter because VARCHAR(255) followed by a quote would end a plain
    // raw string early. Whole coordinates are written as reals, 470.0, while the colour index
    // stays an integer.
    EXPECT_EQ(
        text,
        R"({"entities":[)"
        R"({"id":"e1","name":"users","comment":"회원 \"목록\"","x":470.0,"y":320.5,"fields":[)"
        R"({"id":"f1","name":"id","type":"INT","isPrimary":true,"isForeignKey":false,)"
        R"("isNullable":false,"comment":""},)"
        R"j({"id":"f2","name":"email","type":"VARCHAR(255)","isPrimary":false,)j"
        R"("isForeignKey":true,"isNullable":true,"comment":"메일"}],"headerColorIndex":3},)"
        R"({"id":"e2","name":"새 엔티티","comment":"","x":200.0,"y":200.0,"fields":[],)"
        R"("headerColorIndex":null}],)"
        R"("relations":[{"id":"r1","fromEntityId":"e1","toEntityId":"e2",)"
        R"("relationType":"manyToMany"},)"
        R"({"id":"r2","fromEntityId":"e2","toEntityId":"e1","relationType":"manyToOne"}]})");
    EXPECT_EQ(readText(text), data);
    EXPECT_EQ(ErdCanvasData{}.toJsonString(), R"({"entities":[],"relations":[]})");
}

TEST(ErdCanvasData, MissingOrNullMembersTakeTheirDefaults)
{
    // A colour index may be any number and loses its fraction: 3.7 gives 3 and -2.9 gives -2.
    // 1e300 fits no integer and counts as unset, without making the text unreadable.
    const ErdCanvasData data = readText(
        R"({"entities":[{"fields":[{}]},{"name":null,"x":-5,"y":1e3,"headerColorIndex":3.7},)"
        R"({"headerColorIndex":-2.9},{"headerColorIndex":1e300}],"relations":[{}]})");
    // Stops here on a wrong count, because the entities are indexed below without a range check.
    ASSERT_EQ(data.entities.size(), 4u);
    const ErdEntity &bare = data.entities[0];
    EXPECT_EQ(bare.name, "새 엔티티");
    EXPECT_EQ(bare.comment, "");
    EXPECT_EQ(bare.x, 200);
    EXPECT_EQ(bare.y, 200);
    EXPECT_EQ(bare.headerColorIndex, std::nullopt);
    // The id is generated, so it is copied from the result; the test of ids checks its value.
    EXPECT_EQ(bare.fields.at(0),
              (ErdField{bare.fields[0].id, "", "VARCHAR(255)", false, false, true, ""}));
    EXPECT_EQ(data.entities[1].name, "새 엔티티");
    EXPECT_EQ(data.entities[1].x, -5);
    EXPECT_EQ(data.entities[1].y, 1000);
    EXPECT_EQ(data.entities[1].headerColorIndex, 3);
    EXPECT_EQ(data.entities[2].headerColorIndex, -2) << "truncated towards zero";
    EXPECT_EQ(data.entities[3].headerColorIndex, std::nullopt) << "no integer: the first colour";
    const ErdRelation &rel = data.relations.at(0);
    EXPECT_EQ(rel.fromEntityId, "");
    EXPECT_EQ(rel.toEntityId, "");
    EXPECT_EQ(rel.relationType, ErdRelationType::oneToMany);
}

TEST(ErdCanvasData, ReadsNullabilityOfTheCurrentAndTheOlderForm)
{
    // The older key says the opposite of the current one, so isNotNull true gives nullable false.
    // Null or missing means nullable in either form. The last two rows show that isNullable, once
    // present, hides isNotNull even when it is null.
    struct Case {
        const char *json;
        bool nullable;
    } cases[] = {
        {R"({"isNotNull":true})", false},
        {R"({"isNotNull":false})", true},
        {R"({"isNotNull":null})", true},
        {R"({"isNullable":null})", true},
        {R"({"isNullable":false})", false},
        {R"({})", true},
        // The current key decides whenever it is there.
        {R"({"isNullable":null,"isNotNull":true})", true},
        {R"({"isNullable":true,"isNotNull":true})", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fieldFrom(c.json).isNullable, c.nullable) << c.json;
}

TEST(ErdCanvasData, ReadsRelationTypesOfTheCurrentAndTheOlderForm)
{
    // The older form has one cardinality per side. A missing from side counts as 1 and a missing
    // to side as N, so a lone N gives N:N, a lone to side of 1 gives 1:1, and {} gives 1:N. M on
    // the to side also means many. Names are matched with their case: ManyToMany is unknown and
    // falls back to oneToMany.
    struct Case {
        const char *json;
        ErdRelationType type;
    } cases[] = {
        {R"({"fromCardinality":"N","toCardinality":"1"})", ErdRelationType::manyToOne},
        {R"({"fromCardinality":"1","toCardinality":"1"})", ErdRelationType::oneToOne},
        {R"({"fromCardinality":"N","toCardinality":"N"})", ErdRelationType::manyToMany},
        {R"({"fromCardinality":"N"})", ErdRelationType::manyToMany},
        {R"({"toCardinality":"1"})", ErdRelationType::oneToOne},
        {R"({"fromCardinality":"1","toCardinality":"M"})", ErdRelationType::oneToMany},
        {R"({})", ErdRelationType::oneToMany},
        {R"({"relationType":"manyToMany"})", ErdRelationType::manyToMany},
        {R"({"relationType":"oneToOne","fromCardinality":"N"})", ErdRelationType::oneToOne},
        {R"({"relationType":"ManyToMany"})", ErdRelationType::oneToMany},
        // Present but null: the current key still decides, not the cardinalities.
        {R"({"relationType":null,"fromCardinality":"N","toCardinality":"N"})",
         ErdRelationType::oneToMany},
    };
    for (const Case &c : cases)
        EXPECT_EQ(relationTypeFrom(c.json), c.type) << c.json;
}

TEST(ErdCanvasData, AnUnreadableTextIsAWhollyEmptyDiagram)
{
    // An empty path means the text as a whole was refused. That includes the zero-length text,
    // which the strict reader rejects here although parseDesignDocument accepts it as an empty
    // canvas.
    struct Case {
        const char *text;
        const char *path; // what the strict reader names
    } cases[] = {
        {"", ""},
        {"not json", ""},
        {R"({"entities":[]} x)", ""},
        {"[]", ""},
        {R"({"entities":{}})", "entities"},
        {R"({"entities":[{"id":"e1"},3]})", "entities[1]"},
        {R"({"entities":[{"id":"e1","fields":[{"name":"a"},{"name":5}]}]})",
         "entities[0].fields[1].name"},
        {R"({"entities":[{"id":"e1","x":"10"}]})", "entities[0].x"},
        {R"({"entities":[{"id":"e1","headerColorIndex":"2"}]})", "entities[0].headerColorIndex"},
        {R"({"entities":[{"id":"e1","fields":[{"isNullable":"no"}]}]})",
         "entities[0].fields[0].isNullable"},
        {R"({"entities":[{"id":"e1"}],"relations":[{"relationType":2}]})",
         "relations[0].relationType"},
        {R"({"entities":[{"id":"e1"}],"relations":[{"fromCardinality":1}]})",
         "relations[0].fromCardinality"},
    };
    for (const Case &c : cases) {
        // Several cases hold a good e1 before the damage; it must be dropped as well, leaving no
        // half-read diagram.
        EXPECT_EQ(readText(c.text), ErdCanvasData{}) << c.text;
        ErdIdSource ids = frozenIds();
        try {
            ErdCanvasData::read(c.text, ids);
            ADD_FAILURE() << "read accepted " << c.text;
        } catch (const json::FormatError &e) {
            EXPECT_EQ(e.path(), c.path) << c.text;
        }
    }
    // Null lists count as missing lists, not as damage.
    EXPECT_EQ(readText(R"({"entities":null,"relations":null})"), ErdCanvasData{});
}

TEST(ErdCanvasData, IdsMissingFromTheTextAreMadeFromTheClockAndNeverRepeat)
{
    // Records without ids, all read within one microsecond: equal ids would make deleting
    // one field delete all of them.
    const ErdCanvasData data =
        readText(R"({"entities":[{"fields":[{},{},{"id":"f9"}]},{}],"relations":[{}]})");
    // All three kinds of record draw on one counter, in reading order: an entity, its fields, the
    // next entity, then the relations. The field that brought its own id, f9, uses up no number,
    // so the second entity follows 2 with 3.
    EXPECT_EQ(data.entities[0].id, "e1700000000000000");
    EXPECT_EQ(data.entities[0].fields[0].id, "f1700000000000001");
    EXPECT_EQ(data.entities[0].fields[1].id, "f1700000000000002");
    EXPECT_EQ(data.entities[0].fields[2].id, "f9");
    EXPECT_EQ(data.entities[1].id, "e1700000000000003");
    EXPECT_EQ(data.relations[0].id, "r1700000000000004");

    std::int64_t now = 5'000;
    // Captured by reference so that the source sees the clock move. While it stands at 5000 the
    // second id is the last one plus 1, 5001; at 9000 the clock is ahead of the counter and is
    // taken as it is.
    ErdIdSource ids([&now] { return now; });
    EXPECT_EQ(ids.entityId(), "e5000");
    EXPECT_EQ(ids.fieldId(), "f5001");
    now = 9'000;
    EXPECT_EQ(ids.relationId(), "r9000") << "the clock's own value once it has moved on";
}

TEST(ErdCanvasData, NewRecordsOfTheCanvasAndTheCard)
{
    ErdIdSource ids = frozenIds(42);
    // The entity takes its id before its first field, hence 42 and 43, and the column below
    // continues with 44. A new entity comes with one primary key column that is not nullable.
    const ErdEntity e = ErdEntity::createNew(470, 320, 1, ids);
    EXPECT_EQ(
        e,
        (ErdEntity{
            "e42", "새 엔티티", "", 470, 320, {{"f43", "id", "INT", true, false, false, ""}}, 1}));
    // The type of a new column differs from the VARCHAR(255) that a stored field without a type
    // receives.
    EXPECT_EQ(ErdField::newColumn(ids),
              (ErdField{"f44", "NEW_COLUMN", "VARCHAR2(100)", false, false, true, ""}));
}

TEST(ErdCanvasData, RelationTypeNamesAndLabels)
{
    // Joining everything into one string checks the labels, the Korean names, the number of types
    // and their order in a single comparison.
    std::string all;
    for (ErdRelationType t : allErdRelationTypes) {
        EXPECT_EQ(erdRelationTypeFromJson(erdRelationTypeName(t)), t);
        all += std::string(erdRelationTypeLabel(t)) + " " +
               std::string(erdRelationTypeKoreanName(t)) + ";";
    }
    EXPECT_EQ(all, "1:1 일대일;1:N 일대다;N:1 다대일;N:N 다대다;");
    EXPECT_EQ(erdRelationTypeFromJson(std::nullopt), ErdRelationType::oneToMany);
}

TEST(ErdCanvasData, FindsTheFirstEntityWithAnId)
{
    ErdCanvasData data;
    data.entities.resize(3);
    data.entities[0].id = "a";
    data.entities[1].id = "b";
    data.entities[2].id = "b";
    // With a repeated id the earlier entity wins. The result points into data.entities, so
    // resizing that vector would leave it dangling.
    EXPECT_EQ(_findErdEntity(data, "b"), &data.entities[1]);
    EXPECT_EQ(_findErdEntity(data, "c"), nullptr);
}

struct ErdProviderFixture : ::testing::Test {
    FakeClock clock;
    ManualScheduler scheduler{clock};
    MemoryPreferencesStore prefs;
    TempDir dir;
    // Must stay below the members it is built from: C++ constructs members in declaration order
    // and destroys them in reverse.
    WorkspaceProvider provider{WorkspaceProvider::Services{prefs, clock, scheduler, dir.path()}};
    int notifications = 0;

    void SetUp() override
    {
        provider.initialize();
        provider.addListener([this](const WorkspaceChanges &) { ++notifications; });
    }
    // Returns a copy of the block's stored JSON, to compare across an edit. The block must exist,
    // since the lookup result is dereferenced unchecked.
    std::string storedBlockJson(const std::string &blockId)
    {
        return std::string(provider.store().blocks.find(blockId)->json());
    }
};

TEST_F(ErdProviderFixture, AnErdPageStartsWithAnEmptyDiagramBlock)
{
    const std::string erdPage = provider.createPage(PageType::erd).id;
    const std::string notePage = provider.createPage(PageType::note).id;

    const auto found = provider.getErdCanvasBlock(erdPage);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->type, BlockType::erdCanvas);
    // A new diagram block holds no text at all rather than an empty JSON diagram; fromJsonString
    // reads both as the same empty diagram.
    EXPECT_EQ(found->text, "");
    EXPECT_EQ(found->pageId, erdPage);
    EXPECT_FALSE(provider.getErdCanvasBlock(notePage));
    EXPECT_FALSE(provider.getErdCanvasBlock("page_missing"));
}

TEST_F(ErdProviderFixture, UpdatingTheDiagramStoresTheTextAndSavesLaterWithoutNotifying)
{
    const std::string page = provider.createPage(PageType::erd).id;
    // A block before the diagram that is not one must not be taken for it.
    const BlockModel before = provider.createBlock(page);
    // Moves the new block from index 1 to 0, ahead of the diagram.
    provider.reorderBlocks(page, 1, 0);
    // Lets the save caused by the setup finish first, so that the write counted below belongs to
    // the diagram edit.
    scheduler.advance(1s);
    scheduler.runPosted();
    const int writes = prefs.writes();
    const int seen = notifications;
    const BlockModel old = *provider.getErdCanvasBlock(page);
    const std::string beforeJson = storedBlockJson(before.id);

    clock.advance(5s);
    const std::string text = R"({"entities":[],"relations":[]})";
    provider.updateErdCanvasData(page, text);
    EXPECT_EQ(notifications, seen);
    const BlockModel updated = *provider.getErdCanvasBlock(page);
    EXPECT_EQ(updated.id, old.id);
    EXPECT_EQ(updated.text, text);
    EXPECT_EQ(updated.createdAt, old.createdAt);
    EXPECT_EQ(updated.updatedAt, clock.now());
    // The neighbouring block keeps its stored text to the byte.
    EXPECT_EQ(storedBlockJson(before.id), beforeJson);

    // Same 600 ms delay as for a design canvas: no write at 599, exactly one after the next
    // millisecond and runPosted.
    scheduler.advance(599ms);
    EXPECT_EQ(prefs.writes(), writes);
    scheduler.advance(1ms);
    scheduler.runPosted();
    EXPECT_EQ(prefs.writes(), writes + 1);
    // The diagram is a string inside the block's JSON, so its quotes appear escaped in the saved
    // text.
    EXPECT_NE(prefs.value("kivora_workspace")->find(R"(\"relations\":[])"), std::string::npos);
}

// Only a hand-made document has a diagram page without its block; its edits are kept all the
// same.
TEST_F(ErdProviderFixture, TheFirstWriteToADiagramPageWithoutItsBlockMakesTheBlock)
{
    const std::string page = provider.createPage(PageType::erd).id;
    provider.deleteBlock(provider.getErdCanvasBlock(page)->id);
    ASSERT_FALSE(provider.getErdCanvasBlock(page));
    // Read after the setup, so that the counts below cover the two diagram writes alone.
    const int seen = notifications;

    provider.updateErdCanvasData(page, R"({"entities":[],"relations":[]})");
    const auto made = provider.getErdCanvasBlock(page);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->text, R"({"entities":[],"relations":[]})");
    EXPECT_EQ(made->pageId, page);
    EXPECT_EQ(provider.store().pages.find(page)->blockIds, (std::vector<std::string>{made->id}));
    EXPECT_EQ(notifications, seen + 1); // the page's block list changed

    // The block exists by now, so this write changes its text and not the page's list: same id,
    // still one block, no further notification.
    provider.updateErdCanvasData(page, "{}");
    EXPECT_EQ(provider.getErdCanvasBlock(page)->id, made->id);
    EXPECT_EQ(provider.store().pages.find(page)->blockIds.size(), 1u);
    EXPECT_EQ(notifications, seen + 1);
    scheduler.advance(1s);
    scheduler.runPosted();
    EXPECT_NE(prefs.value("kivora_workspace")->find(made->id), std::string::npos);
}

TEST_F(ErdProviderFixture, WritingToAPageWithoutADiagramChangesNothing)
{
    const std::string page = provider.createPage(PageType::note).id;
    provider.createBlock(page);
    // Runs the setup's save first, so that a timer started by the calls below would change the
    // count.
    scheduler.advance(1s);
    scheduler.runPosted();
    const std::string document = provider.store().toJsonText();
    const std::size_t timers = scheduler.pendingTimers();

    // A page without a diagram and an unknown page are both ignored without an exception, an edit
    // or a scheduled save.
    provider.updateErdCanvasData(page, "{}");
    provider.updateErdCanvasData("page_missing", "{}");
    EXPECT_EQ(provider.store().toJsonText(), document);
    EXPECT_EQ(scheduler.pendingTimers(), timers);
}

} // namespace
