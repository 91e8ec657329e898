/*
 * Exercises the provider's operations on the blocks of a page: creating, converting, reordering,
 * typing and deleting. Most tests start from a note page with the blocks A, B and C and a
 * notification count of zero, act through the provider, and read the texts back in page order.
 * Saving is delayed, so the test moves the scheduler by hand and counts the writes to the
 * preferences. The last test instead edits the stored workspace text and starts again from it.
 */
#include "support/provider_fixture.h"

using namespace kivora;
using namespace std::chrono_literals;
using BlockOperations = kivora::testing::ProviderTest;

namespace {

struct ABCPage : BlockOperations {
    std::string pageId;
    // Holds the ids in creation order and does not follow later changes: abc[0] stays the id of A
    // after a reordering or even a deletion.
    std::vector<std::string> abc;
    void SetUp() override
    {
        // The base fixture goes first, because makePage already calls the provider.
        BlockOperations::SetUp();
        makePage();
    }
    // A fresh note page holding the blocks A, B and C.
    void makePage()
    {
        pageId = provider->createPage(PageType::note).id;
        // B was made a heading just before, so a type inherited from the preceding block would
        // show up in the check below.
        abc.clear();
        for (const char *text : {"A", "B", "C"}) {
            const std::string id = provider->createBlock(pageId).id;
            provider->updateBlockText(id, text);
            abc.push_back(id);
        }
        notifications = 0;
    }
    std::vector<std::string> order() const
    {
        std::vector<std::string> out;
        for (const std::string &id : page(pageId).blockIds)
            out.push_back(blockOf(id).text);
        return out;
    }
};

TEST_F(ABCPage, NewBlocksGoAfterTheGivenBlockOrAtTheEnd)
{
    provider->convertBlockType(abc[1], BlockType::heading2);
    provider->updateBlockText(provider->createBlock(pageId, abc[1]).id, "after B");
    // An id that is not on the page is no error: the block goes to the end. An unknown page, in
    // contrast, throws.
    provider->updateBlockText(provider->createBlock(pageId, "block_elsewhere").id, "end");
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "B", "after B", "C", "end"}));
    EXPECT_EQ(blockOf(page(pageId).blockIds[2]).type, BlockType::text)
        << "a new block is text whatever it follows";
    EXPECT_THROW(provider->createBlock("page_gone"), WorkspaceError);
    // EXPECT_THROW does not hand over the exception, so the call is repeated to read its message.
    try {
        provider->createBlock("page_gone");
    } catch (const WorkspaceError &e) {
        EXPECT_STREQ(e.what(), "Page not found: page_gone");
    }
}

TEST_F(ABCPage, ReorderingTakesPositionsBeforeAndAfterTheRemoval)
{
    struct Case {
        // The target counts positions after the block was taken out. For 0 to 2, removing A leaves
        // B, C, and inserting at 2 gives B, C, A. Then 3 is already out of range, since only 0 to
        // 2 exist among the two blocks left.
        std::size_t from, to;
        std::vector<std::string> result;
    } cases[] = {
        {0, 2, {"B", "C", "A"}}, {2, 0, {"C", "A", "B"}},
        {1, 1, {"A", "B", "C"}}, {0, 3, {"A", "B", "C"}}, // outside the list: refused, nothing lost
        {5, 0, {"A", "B", "C"}},
    };
    for (const Case &c : cases) {
        makePage();
        provider->reorderBlocks(pageId, c.from, c.to);
        EXPECT_EQ(order(), c.result) << c.from << "->" << c.to;
    }
}

TEST_F(ABCPage, ConvertingKeepsEverythingElseAndTypingDoesNotNotify)
{
    provider->convertBlockType(abc[0], BlockType::todo);
    provider->toggleTodo(abc[0]);
    provider->convertBlockType(abc[0], BlockType::bullet);
    provider->convertBlockType(abc[0], BlockType::todo);
    EXPECT_TRUE(blockOf(abc[0]).checked);
    EXPECT_EQ(blockOf(abc[0]).text, "A");

    // Lets the save pending from the earlier edits finish, so that the counts below belong to the
    // typing alone.
    scheduler.advance(600ms);
    scheduler.runPosted();
    notifications = 0;
    const int writes = prefs.writes();
    provider->updateBlockText(abc[2], "한글 입력");
    EXPECT_EQ(notifications, 0);
    // The save is due 600 ms after the edit: nothing is written at 599 ms, and the last
    // millisecond triggers exactly one write.
    scheduler.advance(599ms);
    EXPECT_EQ(prefs.writes(), writes);
    scheduler.advance(1ms);
    scheduler.runPosted();
    EXPECT_EQ(prefs.writes(), writes + 1);
    EXPECT_EQ(notifications, 2) << "only the save's own two notifications";
    EXPECT_EQ(blockOf(abc[2]).text, "한글 입력");
}

TEST_F(ABCPage, DeletingTheBlocksEmptiesThePageAndUnknownIdsDoNothing)
{
    for (const std::string &id : abc)
        provider->deleteBlock(id);
    EXPECT_TRUE(page(pageId).blockIds.empty());
    EXPECT_FALSE(provider->block(abc[0]));
    notifications = 0;
    // These ids no longer exist, so each call must return quietly, without an exception or a
    // notification.
    for (const std::string &id : abc) {
        provider->deleteBlock(id);
        provider->toggleTodo(id);
        provider->convertBlockType(id, BlockType::quote);
        provider->updateBlockText(id, "x");
    }
    EXPECT_EQ(notifications, 0);
}

TEST_F(BlockOperations, ABlockWithUnknownKeysLosesThemOnlyWhenRewritten)
{
    const std::string welcome = idOf("시작하기");
    const std::string first = page(welcome).blockIds[0];
    std::string text = store().toJsonText();
    // Relies on id being the first key written for a block. If the marker were not found, replace
    // would throw std::out_of_range, so a changed key order fails here rather than testing
    // nothing.
    const std::string marker = "{\"id\":\"" + first + "\"";
    text.replace(text.find(marker), marker.size(), marker + ",\"color\":\"red\"");
    prefs.setValue("kivora_workspace", text);
    start();
    // Loading keeps the block's JSON as it was stored, unknown key included; the text update below
    // writes it anew from the known keys.
    EXPECT_NE(store().blocks.find(first)->json().find("\"color\""), std::string::npos);
    provider->updateBlockText(first, "바뀜");
    EXPECT_EQ(store().blocks.find(first)->json().find("\"color\""), std::string::npos);
}

} // namespace
