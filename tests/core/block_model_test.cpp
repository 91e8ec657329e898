/*
 * Checks how a block is read from JSON text, written back and copied with changes. The reading
 * tests mostly put the members under test into a minimal valid block, so one deviation is seen at
 * a time. Absent keys and unknown type names fall back to defaults, while missing mandatory keys
 * and wrongly typed values are refused with the path of the culprit. The copying and writing tests
 * take their time from a fake clock, which makes the expected stamps exact.
 */
#include "models/block_model.h"
#include "support/fakes.h"
#include "json/format_error.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kivora;
using kivora::testing::FakeClock;

namespace {

// Takes raw JSON members without a leading comma. The comma is added only when there are members,
// since a trailing one would be invalid JSON: an empty argument leaves just the four mandatory
// keys.
std::string blockText(const std::string &members)
{
    return R"({"id":"b1","pageId":"p1","createdAt":"2025-03-07T09:05:02.123","updatedAt":"2025-03-07T09:05:02.123")" +
           (members.empty() ? "" : "," + members) + "}";
}

TEST(BlockModel, MissingAndUnknownValuesReadAsDefaults)
{
    const BlockModel b = BlockModel::fromJsonText(blockText(""));
    EXPECT_EQ(b.type, BlockType::text);
    EXPECT_EQ(b.text, "");
    EXPECT_FALSE(b.checked || b.isOpen);
    EXPECT_EQ(b.language, "javascript");
    EXPECT_EQ(b.emoji, "💡");
    EXPECT_FALSE(b.imageUrl || b.linkedPageId || b.parentBlockId);
    EXPECT_TRUE(b.children.empty());
    EXPECT_EQ(b.order, 0);
    EXPECT_EQ(b.depth, 0);

    // A type that is not a string falls back to text just like an unknown name; other keys are
    // stricter, as a string for checked is refused below.
    for (const char *type : {R"("type":"video")", R"("type":3)", R"("type":null)"})
        EXPECT_EQ(BlockModel::fromJsonText(blockText(type)).type, BlockType::text) << type;
    // Only the emoji is compared here. For language and text the point is that null does not
    // throw, as an uncaught exception would fail the test.
    EXPECT_EQ(
        BlockModel::fromJsonText(blockText(R"("language":null,"emoji":null,"text":null)")).emoji,
        "💡");
}

TEST(BlockModel, EveryTypeIsStoredAndReadByItsName)
{
    // Relies on designCanvas being the last enumerator and on the values being contiguous from 0;
    // a type added after it would not be covered.
    for (int i = 0; i <= int(BlockType::designCanvas); ++i) {
        const auto type = BlockType(i);
        // An unrecognised name reads as text, so a type whose name is missing from the reader
        // comes back as text and fails the comparison.
        EXPECT_EQ(blockTypeFromName(blockTypeName(type)), type) << blockTypeName(type);
    }
    EXPECT_EQ(blockTypeName(BlockType::boardColumn), "boardColumn");
    EXPECT_EQ(blockTypeFromName("Heading1"), BlockType::text) << "names match exactly";
}

// No operation uses a block's order or depth: a value beyond 64 bits must not hide the block.
TEST(BlockModel, AnOrderOrDepthBeyond64BitsReadsAsTheNearestThatFits)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // The first row is one above the largest value and the third one below the smallest. The
    // second is 1000 times 2^64, so a reader that merely kept the low 64 bits would give 0 instead
    // of the maximum.
    const std::pair<const char *, std::int64_t> cases[] = {
        {"9223372036854775808", max},
        {"18446744073709551616000", max},
        {"-9223372036854775809", min},
        {"9223372036854775807", max},
        {"-12", -12},
    };
    for (const auto &[number, read] : cases) {
        SCOPED_TRACE(number);
        const BlockModel b = BlockModel::fromJsonText(
            blockText(std::string("\"order\":") + number + ",\"depth\":" + number));
        EXPECT_EQ(b.order, read);
        EXPECT_EQ(b.depth, read);
        EXPECT_EQ(BlockModel::fromJsonText(b.toJsonText()).order, read);
    }
}

TEST(BlockModel, MandatoryKeysAndWrongTypesAreRefusedWithTheirPath)
{
    // Each row has a single defect, so the expected path does not depend on the order in which
    // keys are read. An order of 1.0 is refused although its value is whole, list entries are
    // named by index from 0, and a fault in the root itself has an empty path.
    struct Case {
        std::string text;
        const char *path;
    } cases[] = {
        {R"({"pageId":"p","createdAt":"2025-03-07","updatedAt":"2025-03-07"})", "id"},
        {R"({"id":"b","createdAt":"2025-03-07","updatedAt":"2025-03-07"})", "pageId"},
        {R"({"id":"b","pageId":"p","updatedAt":"2025-03-07"})", "createdAt"},
        {R"({"id":"b","pageId":"p","createdAt":"2025-03-07","updatedAt":"x"})", "updatedAt"},
        {blockText(R"("checked":"true")"), "checked"},
        {blockText(R"("order":1.0)"), "order"},
        {blockText(R"("children":[null])"), "children[0]"},
        {"[]", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            BlockModel::fromJsonText(c.text);
            // Reached only when nothing was thrown; without it an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const json::FormatError &e) {
            EXPECT_EQ(e.path(), c.path);
        }
    }
}

TEST(BlockModel, CopyWithChangesOnlyWhatIsGivenAndStampsTheUpdate)
{
    FakeClock clock;
    BlockModel todo = BlockModel::create("p1", BlockType::todo, clock);
    // These values all differ from the defaults, so a copy that reset a field instead of keeping
    // it would be caught.
    todo.checked = true;
    todo.emoji = "🔥";
    todo.order = 4;
    todo.children = {"c1"};
    // Without this step the creation and update stamps would be equal, and a forgotten stamp could
    // not be seen.
    clock.advance(std::chrono::milliseconds(1500));

    const BlockModel changed = todo.copyWith({.text = "새 글"}, clock);
    EXPECT_EQ(changed.text, "새 글");
    EXPECT_EQ(changed.id, todo.id);
    EXPECT_TRUE(changed.checked);
    EXPECT_EQ(changed.emoji, "🔥");
    EXPECT_EQ(changed.order, 4);
    EXPECT_EQ(changed.children, todo.children);
    EXPECT_EQ(changed.createdAt, todo.createdAt);
    EXPECT_EQ(changed.updatedAt, clock.now());

    // The doubled braces pass an empty list as a given value. Leaving children out means "keep
    // them", as the first copy shows.
    const BlockModel retyped =
        todo.copyWith({.type = BlockType::bullet, .parentBlockId = "col", .children = {{}}}, clock);
    EXPECT_EQ(retyped.type, BlockType::bullet);
    EXPECT_TRUE(retyped.checked) << "converting keeps the check state";
    EXPECT_EQ(retyped.parentBlockId, "col");
    EXPECT_TRUE(retyped.children.empty());
}

TEST(BlockModel, WritesExactlyTheSixteenKeysInOrder)
{
    FakeClock clock;
    BlockModel b = BlockModel::create("p1", BlockType::callout, clock);
    // The generated id is replaced so that the whole text can be compared literally.
    b.id = "block_1";
    b.text = "팁\n\"인용\"";
    b.linkedPageId = "page_2";
    EXPECT_EQ(b.toJsonText(),
              R"({"id":"block_1","type":"callout","text":"팁\n\"인용\"","checked":false,)"
              R"("language":"javascript","emoji":"💡","isOpen":false,"imageUrl":null,)"
              R"("linkedPageId":"page_2","pageId":"p1","parentBlockId":null,"children":[],)"
              R"("order":0,"depth":0,"createdAt":"2025-03-07T09:05:02.123",)"
              R"("updatedAt":"2025-03-07T09:05:02.123"})");
    EXPECT_EQ(BlockModel::fromJsonText(b.toJsonText()), b);
}

} // namespace
