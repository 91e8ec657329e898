#include "models/block_model.h"
#include "models/page_model.h"
#include "support/fakes.h"
#include "json/format_error.h"
#include "json/reader.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kivora;
using kivora::testing::FakeClock;

namespace {

constexpr const char *createdAt =
    R"("createdAt":"2025-03-07T09:05:02.123","updatedAt":"2025-03-07T09:05:02.123")";

std::string page(const std::string &id, const std::string &members)
{
    return "\"" + id + "\":{\"id\":\"" + id + "\"," + members + (members.empty() ? "" : ",") +
           createdAt + "}";
}

TEST(WorkspaceStore, ADocumentWithOnlyAnIdReadsWithEveryDefault)
{
    FakeClock clock;
    const WorkspaceStore s = WorkspaceStore::fromJsonText(R"({"workspaceId":"ws_1"})", clock);
    EXPECT_EQ(s.version, "1.0.0");
    EXPECT_EQ(s.workspaceId, "ws_1");
    EXPECT_EQ(s.workspaceName, "My Kivora");
    EXPECT_TRUE(s.pages.empty() && s.blocks.empty() && s.rootPageIds.empty() &&
                s.calendarSchedules.empty());
    EXPECT_EQ(s.settings, (WorkspaceSettings{"system", "Inter", "Asia/Seoul"}));
    EXPECT_EQ(s.lastSyncedAt, clock.now());

    const WorkspaceStore partial = WorkspaceStore::fromJsonText(
        R"({"workspaceId":"w","settings":{"theme":"dark","timezone":null},"lastSyncedAt":null})",
        clock);
    EXPECT_EQ(partial.settings, (WorkspaceSettings{"dark", "Inter", "Asia/Seoul"}));
    EXPECT_EQ(partial.lastSyncedAt, clock.now());
}

TEST(WorkspaceStore, PagesFallBackToTheirDefaults)
{
    FakeClock clock;
    const WorkspaceStore s = WorkspaceStore::fromJsonText(
        "{\"workspaceId\":\"w\",\"pages\":{" + page("a", "") + "," +
            page("b", R"("title":null,"pageType":"kanban")") + "," +
            page("c", R"("title":"보드","pageType":"board","icon":{"type":"emoji","value":"📋"})") +
            "," + page("d", R"("pageType":7)") + "}}",
        clock);
    ASSERT_EQ(s.pages.size(), 4u);
    const PageRecord &a = *s.pages.find("a");
    EXPECT_EQ(a.title, "제목 없음");
    EXPECT_EQ(a.pageType, PageType::note);
    EXPECT_FALSE(a.icon || a.coverImage || a.parentId || a.lastVisitedAt);
    EXPECT_FALSE(a.isArchived || a.isFavorite || a.isFullWidth);
    EXPECT_EQ(a.createdAt, fromFields({2025, 3, 7, 9, 5, 2, 123000}));
    EXPECT_EQ(s.pages.find("b")->title, "제목 없음");
    EXPECT_EQ(s.pages.find("b")->pageType, PageType::note);
    EXPECT_EQ(s.pages.find("c")->pageType, PageType::board);
    EXPECT_EQ(s.pages.find("c")->icon, (PageIcon{"emoji", "📋"}));
    EXPECT_EQ(s.pages.find("d")->pageType, PageType::note);
}

TEST(WorkspaceStore, ABadValueIsRefusedWithItsPath)
{
    FakeClock clock;
    const std::string p1 = "\"pages\":{" + page("p1", "%") + "}";
    auto withPage = [&](const std::string &members) {
        std::string s = p1;
        s.replace(s.find('%'), 1, members);
        return "{\"workspaceId\":\"w\"," + s + "}";
    };
    using enum json::FormatErrorKind;
    struct Case {
        std::string document;
        std::string path;
        json::FormatErrorKind kind;
    } cases[] = {
        {"[]", "", wrongType},
        {"not json", "", notJson},
        {R"({"version":"1.0.0"})", "workspaceId", missing},
        {R"({"workspaceId":null})", "workspaceId", missing},
        {R"({"workspaceId":7})", "workspaceId", wrongType},
        {R"({"workspaceId":"w","workspaceName":5})", "workspaceName", wrongType},
        {R"({"workspaceId":"w","pages":[]})", "pages", wrongType},
        {R"({"workspaceId":"w","pages":{"p1":{"id":"p1","updatedAt":"2025-03-07"}}})",
         "pages.p1.createdAt", missing},
        {R"({"workspaceId":"w","pages":{"p1":{"createdAt":"2025-03-07","updatedAt":"2025-03-07"}}})",
         "pages.p1.id", missing},
        {R"({"workspaceId":"w","pages":{"p1":"page"}})", "pages.p1", wrongType},
        {withPage(R"("title":3)"), "pages.p1.title", wrongType},
        {withPage(R"("children":["a",1])"), "pages.p1.children[1]", wrongType},
        {withPage(R"("icon":{"type":"emoji"})"), "pages.p1.icon.value", missing},
        {withPage(R"("icon":"📋")"), "pages.p1.icon", wrongType},
        {withPage(R"("isFavorite":"yes")"), "pages.p1.isFavorite", wrongType},
        {withPage(R"("lastVisitedAt":"yesterday")"), "pages.p1.lastVisitedAt", badDateTime},
        {R"({"workspaceId":"w","pages":{"p1":{"id":"p1","createdAt":"2025-03-07","updatedAt":"2025-02-30"}}})",
         "pages.p1.updatedAt", badDateTime},
        {R"({"workspaceId":"w","blocks":{"b1":"text"}})", "blocks.b1", wrongType},
        {R"({"workspaceId":"w","blocks":[]})", "blocks", wrongType},
        {R"({"workspaceId":"w","rootPageIds":"p1"})", "rootPageIds", wrongType},
        {R"({"workspaceId":"w","calendarSchedules":{"2025-03-07":{}}})",
         "calendarSchedules.2025-03-07", wrongType},
        {R"({"workspaceId":"w","calendarSchedules":{"2025-03-07":[{"id":"1"},3]}})",
         "calendarSchedules.2025-03-07[1]", wrongType},
        {R"({"workspaceId":"w","settings":{"theme":1}})", "settings.theme", wrongType},
        {R"({"workspaceId":"w","settings":"dark"})", "settings", wrongType},
        {R"({"workspaceId":"w","lastSyncedAt":"soon"})", "lastSyncedAt", badDateTime},
        {std::string(600, '[') + std::string(600, ']'), "", tooDeep},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        try {
            WorkspaceStore::fromJsonText(c.document, clock);
            ADD_FAILURE() << "accepted";
        } catch (const json::FormatError &e) {
            EXPECT_EQ(e.path(), c.path) << e.what();
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
    }
}

TEST(WorkspaceStore, WritesEveryKeyInRecordOrderAndReadsItBackUnchanged)
{
    FakeClock clock;
    WorkspaceStore s = WorkspaceStore::create(clock);
    s.workspaceName = "내 \"작업\" 공간";
    PageRecord parent = PageRecord::create("부모", clock);
    parent.icon = PageIcon{"emoji", "📁"};
    PageRecord child = PageRecord::create("", clock);
    child.parentId = parent.id;
    child.pageType = PageType::design;
    child.isFavorite = true;
    child.lastVisitedAt = fromFields({2025, 12, 1, 23, 59, 59, 999001});
    parent.children.push_back(child.id);
    BlockModel block = BlockModel::create(child.id, BlockType::todo, clock);
    child.blockIds.push_back(block.id);
    s.blocks.insertOrAssign(block.id, RawBlock{block.toJsonText()});
    s.rootPageIds = {parent.id, "dangling"};
    s.pages.insertOrAssign(parent.id, parent);
    s.pages.insertOrAssign(child.id, child);
    s.calendarSchedules.insertOrAssign("2025-03-07",
                                       {json::RawText(R"({"id":"1","title":"회의","extra":[1]})")});
    s.settings.theme = "dark";

    const std::string text = s.toJsonText();
    const WorkspaceStore back = WorkspaceStore::fromJsonText(text, clock);
    EXPECT_EQ(back.toJsonText(), text) << "a second round trip is byte-identical";
    EXPECT_EQ(*back.pages.find(child.id), child);
    EXPECT_EQ(*back.pages.find(parent.id), parent);
    EXPECT_EQ(back.rootPageIds, s.rootPageIds);
    EXPECT_EQ(back.settings, s.settings);
    EXPECT_EQ(back.lastSyncedAt, s.lastSyncedAt);
    EXPECT_EQ(back.calendarSchedules.find("2025-03-07")->front(),
              s.calendarSchedules.find("2025-03-07")->front());
    EXPECT_EQ(BlockModel::fromJsonText(back.blocks.find(block.id)->json()), block);

    const std::string parentJson =
        R"({"id":")" + parent.id +
        R"(","title":"부모","icon":{"type":"emoji","value":"📁"},)"
        R"("coverImage":null,"parentId":null,"children":[")" +
        child.id +
        R"("],"blockIds":[],)"
        R"("isArchived":false,"isFavorite":false,"isFullWidth":false,"pageType":"note",)"
        R"("createdAt":"2025-03-07T09:05:02.123","updatedAt":"2025-03-07T09:05:02.123",)"
        R"("lastVisitedAt":null})";
    EXPECT_NE(text.find(parentJson), std::string::npos) << text;
    EXPECT_EQ(text.rfind(R"({"version":"1.0.0","workspaceId":")", 0), 0u);
    EXPECT_NE(
        text.find(
            R"(,"settings":{"theme":"dark","defaultFont":"Inter","timezone":"Asia/Seoul"},"lastSyncedAt":"2025-03-07T09:05:02.123"})"),
        std::string::npos);
}

TEST(WorkspaceStore, BlockAndScheduleObjectsKeepUnknownKeysAndTheirOrder)
{
    FakeClock clock;
    const std::string document =
        R"({"version":"2.0","workspaceId":"w","workspaceName":"x","pages":{},)"
        R"("blocks":{"b1":{"zz":{"nested":[1.0,2]},"id":"b1","pageId":"p","type":"mystery",)"
        R"("createdAt":"2025-03-07","updatedAt":"2025-03-07"},"b2":{"broken":true}},)"
        R"("rootPageIds":[],"calendarSchedules":{"2025-03-07":[{"id":"1","title":"t","color":"red"}],"2025-03-08":[]},)"
        R"("settings":{"theme":"system","defaultFont":"Inter","timezone":"Asia/Seoul"},)"
        R"("lastSyncedAt":"2025-03-07T09:05:02.123"})";
    const WorkspaceStore s = WorkspaceStore::fromJsonText(document, clock);
    EXPECT_EQ(s.toJsonText(), document) << "blocks are not checked or rewritten on load";
    EXPECT_EQ(BlockModel::fromJsonText(s.blocks.find("b1")->json()).type, BlockType::text);
    EXPECT_THROW(BlockModel::fromJsonText(s.blocks.find("b2")->json()), json::FormatError)
        << "a damaged block fails only when it is used";
}

// Any valid JSON is read: a byte-order mark, white space, escapes, numbers beyond int64 and
// double. What the document keeps raw (blocks, schedules) comes back with the same values,
// numbers as they were written; what records drop is dropped wherever it stands.
TEST(WorkspaceStore, ReadsAnyValidJsonAndKeepsRawValuesExactly)
{
    FakeClock clock;
    const std::string big = "[18446744073709551616,-9223372036854775809,9223372036854775808,1e400]";
    std::string document = "\xEF\xBB\xBF"
                           R"({
  "workspaceId": "w", "unknown": BIG,
  "pages": {"p": {"id": "p", "shiny": BIG, "icon": {"type": "emoji", "value": "📁", "size": BIG},
                  "createdAt": "2025-03-07T09:05:02.123", "updatedAt": "2025-03-07T09:05:02.123"},
            "q\u00e9": {"\u0069d": "q", "\u0074itle": "제목", "createdAt": "2025-03-07",
                         "updatedAt": "2025-03-07"}},
  "blocks": {"b": {"id": "b", "extra": BIG, "pageId": "p", "order": 18446744073709551616,
                   "text": "\u00e9\/", "createdAt": "2025-03-07T09:05:02.123",
                   "updatedAt": "2025-03-07T09:05:02.123"}},
  "calendarSchedules": {"2025-03-07": [ {"id": "1", "title": "t", "x": BIG} ]},
  "settings": {"theme": "dark", "scale": BIG}
}
)";
    for (std::size_t at; (at = document.find("BIG")) != std::string::npos;)
        document.replace(at, 3, big);
    const WorkspaceStore s = WorkspaceStore::fromJsonText(document, clock);
    EXPECT_EQ(s.blocks.find("b")->json(),
              R"({"id":"b","extra":)" + big +
                  R"(,"pageId":"p","order":18446744073709551616,"text":"é/",)" + createdAt + "}");
    EXPECT_EQ(s.calendarSchedules.find("2025-03-07")->front().text(),
              R"({"id":"1","title":"t","x":)" + big + "}");
    EXPECT_EQ(s.pages.find("p")->icon, (PageIcon{"emoji", "📁"}));
    ASSERT_TRUE(s.pages.find("qé")) << "keys with escapes are decoded";
    EXPECT_EQ(s.pages.find("qé")->title, "제목");
    EXPECT_EQ(s.settings.theme, "dark");
    const std::string text = s.toJsonText();
    for (const char *dropped : {"unknown", "shiny", "size", "scale"})
        EXPECT_EQ(text.find(dropped), std::string::npos) << dropped;
    EXPECT_EQ(WorkspaceStore::fromJsonText(text, clock).toJsonText(), text);

    // The block's order is no reason to hide it: read, it is the nearest integer that fits,
    // while the stored block keeps its number until the block changes.
    EXPECT_EQ(BlockModel::fromJsonText(s.blocks.find("b")->json()).order,
              std::numeric_limits<std::int64_t>::max());
}

TEST(WorkspaceStore, ARepeatedKeyTakesTheLastValueAlsoForTheRawMaps)
{
    FakeClock clock;
    const WorkspaceStore s = WorkspaceStore::fromJsonText(
        R"({"workspaceId":"w","blocks":{"a":{"n":1},"b":7,"b":{"n":2},"a":{"n":3}},)"
        R"("blocks":{"c":{"n":4}},"workspaceId":"w2"})",
        clock);
    EXPECT_EQ(s.workspaceId, "w2");
    ASSERT_EQ(s.blocks.size(), 1u) << "the second map replaces the first";
    EXPECT_EQ(s.blocks.find("c")->json(), R"({"n":4})");

    const WorkspaceStore t = WorkspaceStore::fromJsonText(
        R"({"workspaceId":"w","blocks":{"a":{"n":1},"b":7,"b":{"n":2},"a":{"n":3}}})", clock);
    EXPECT_NE(t.toJsonText().find(R"("blocks":{"a":{"n":3},"b":{"n":2}})"), std::string::npos)
        << "the last value at the first id's place; an earlier value that is no block is gone";
}

TEST(WorkspaceStore, APageIsReadFromItsLastCopyAtTheFirstCopysPlace)
{
    FakeClock clock;
    const std::string bad = R"("a":{"id":"a"})"; // no creation time
    const std::string good = page("a", R"("title":"later")");
    const WorkspaceStore s = WorkspaceStore::fromJsonText(
        R"({"workspaceId":"w","pages":{)" + bad + "," + page("b", "") + "," + good + "}}", clock);
    ASSERT_EQ(s.pages.size(), 2u);
    EXPECT_EQ(s.pages.begin()->first, "a");
    EXPECT_EQ(s.pages.find("a")->title, "later");

    struct Case {
        const char *name;
        std::string document;
        std::string path;
    } cases[] = {
        {"a bad last copy", R"({"workspaceId":"w","pages":{)" + good + "," + bad + "}}",
         "pages.a.createdAt"},
        {"a fault before the pages comes first", R"({"pages":{)" + bad + R"(},"workspaceId":7})",
         "workspaceId"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WorkspaceStore::fromJsonText(c.document, clock);
            ADD_FAILURE() << "read";
        } catch (const json::FormatError &e) {
            EXPECT_EQ(e.path(), c.path);
        }
    }
}

TEST(WorkspaceStore, UnknownKeysOfRecordsAreDroppedOnRewrite)
{
    FakeClock clock;
    const WorkspaceStore s = WorkspaceStore::fromJsonText(
        R"({"workspaceId":"w","future":1,"pages":{)" + page("p", R"("shiny":true)") +
            R"(},"settings":{"theme":"light","fontSize":3}})",
        clock);
    const std::string text = s.toJsonText();
    EXPECT_EQ(text.find("future"), std::string::npos);
    EXPECT_EQ(text.find("shiny"), std::string::npos);
    EXPECT_EQ(text.find("fontSize"), std::string::npos);
}

} // namespace
