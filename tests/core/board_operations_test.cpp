/*
 * Checks the provider's board operations, where columns and cards are blocks and each new card
 * also links to a content page of its own. Every test starts with a fresh board and its three
 * default columns, adds cards, and reads them back per column as titles. What matters is that the
 * linked records change together: moving a card updates its parent, renaming it renames its page,
 * and deleting a card or column takes the content pages along.
 */
#include "support/provider_fixture.h"

#include <algorithm>

using namespace kivora;
using namespace std::chrono_literals;

namespace {

struct BoardOperations : kivora::testing::ProviderTest {
    std::string board;
    std::vector<std::string> columns; // 할 일, 진행 중, 완료
    void SetUp() override
    {
        ProviderTest::SetUp();
        board = provider->createPage(PageType::board).id;
        // This is a copy of the page's list, so columns[1] still names its column after that
        // column was deleted from the board.
        columns = page(board).blockIds;
        notifications = 0;
    }
    std::vector<std::string> cardsOf(const std::string &column) const
    {
        return texts(provider->getColumnCards(column));
    }
    std::string card(const std::string &column, const char *title)
    {
        return provider->createBoardCard(board, column, title).id;
    }
};

TEST_F(BoardOperations, ColumnsAreAppendedAndOnlyRealColumnsAreListed)
{
    const BlockModel added = provider->createBoardColumn(board);
    EXPECT_EQ(added.text, "새 컬럼");
    EXPECT_EQ(texts(provider->getBoardColumns(board)),
              (std::vector<std::string>{"할 일", "진행 중", "완료", "새 컬럼"}));
    // Joins the board's block list without being a column, so the listing has to filter by type.
    const BlockModel stray = provider->createBlock(board); // a text block on a board
    (void)stray;
    // The fixture hands out const records, hence the cast to plant an id that has no block. The
    // list now has six entries: four columns, the stray text block and this one. Only the four
    // columns may come back.
    const_cast<PageRecord &>(page(board)).blockIds.push_back("block_missing");
    EXPECT_EQ(provider->getBoardColumns(board).size(), 4u);
    EXPECT_THROW(provider->createBoardColumn("page_gone"), WorkspaceError);
    EXPECT_THROW(provider->createBoardCard(board, "block_gone", "x"), WorkspaceError);
}

TEST_F(BoardOperations, ACardOwnsAContentPageOutsideThePageTree)
{
    const BlockModel c = provider->createBoardCard(board, columns[0], "디자인 검토");
    EXPECT_EQ(c.type, BlockType::boardCard);
    EXPECT_EQ(c.emoji, "");
    EXPECT_EQ(c.parentBlockId, columns[0]);
    EXPECT_EQ(c.pageId, board);
    // The card is reached only through this link: its page has no parent and is not among the root
    // pages, so the page tree does not show it.
    const PageRecord &content = page(*c.linkedPageId);
    EXPECT_EQ(content.title, "디자인 검토");
    EXPECT_EQ(content.pageType, PageType::note);
    EXPECT_FALSE(content.icon || content.parentId);
    EXPECT_EQ(std::count(store().rootPageIds.begin(), store().rootPageIds.end(), content.id), 0);
    EXPECT_EQ(cardsOf(columns[0]), (std::vector<std::string>{"디자인 검토"}));
}

TEST_F(BoardOperations, MovingACardClampsTheIndexAndStampsOnlyMovesToAnotherColumn)
{
    card(columns[0], "a");
    const std::string b = card(columns[0], "b");
    card(columns[0], "c");
    card(columns[1], "x");
    // Taken before the clock moves on, so any new stamp would differ from it by a second.
    const Timestamp created = blockOf(b).updatedAt;
    clock.advance(1s);

    // The cards are a, b, c. Taking b out leaves two, so index 3 is clamped to 2 and b lands last.
    // The stamp stays, because the column is the same.
    provider->moveCard(b, columns[0], 3); // its own column, index = count before the move
    EXPECT_EQ(cardsOf(columns[0]), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(blockOf(b).updatedAt, created);

    // A negative index is clamped to 0, which puts b before x. The new parent counts as a change
    // to the card, so it is stamped.
    provider->moveCard(b, columns[1], -4);
    EXPECT_EQ(cardsOf(columns[1]), (std::vector<std::string>{"b", "x"}));
    EXPECT_EQ(cardsOf(columns[0]), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(blockOf(b).parentBlockId, columns[1]);
    EXPECT_EQ(blockOf(b).updatedAt, clock.now());

    provider->moveCard(b, columns[2], 99);
    EXPECT_EQ(cardsOf(columns[2]), (std::vector<std::string>{"b"}));

    // An unknown column is accepted here, although creating a card in one throws. The card leaves
    // its old column and keeps the unknown id as its parent.
    provider->moveCard(b, "block_nowhere", 0);
    EXPECT_EQ(blockOf(b).parentBlockId, "block_nowhere");
    EXPECT_TRUE(cardsOf(columns[2]).empty()) << "listed in no column now";
}

TEST_F(BoardOperations, DeletingAColumnTakesItsCardsContentPagesAndTheirBlocks)
{
    std::vector<std::string> contents;
    for (const char *title : {"1", "2", "3"}) {
        const std::string id = card(columns[1], title);
        contents.push_back(*blockOf(id).linkedPageId);
        // A new content page has no blocks, so each gets one; otherwise blocks left behind by a
        // deleted page would go unnoticed.
        provider->createBlock(contents.back());
    }
    const std::size_t pages = store().pages.size(), blocks = store().blocks.size();
    provider->deleteBoardColumn(columns[1]);
    EXPECT_EQ(store().pages.size(), pages - 3);
    EXPECT_EQ(store().blocks.size(), blocks - 7) << "the column, three cards, three blocks";
    EXPECT_EQ(page(board).blockIds, (std::vector<std::string>{columns[0], columns[2]}));
    notifications = 0;
    // Deleting the same column again must be a quiet no-op.
    provider->deleteBoardColumn(columns[1]);
    EXPECT_EQ(notifications, 0);
}

TEST_F(BoardOperations, CardsAreRenamedWithTheirPageAndDeletedEvenWithoutTheirColumn)
{
    const std::string c = card(columns[0], "old");
    const std::string content = *blockOf(c).linkedPageId;
    clock.advance(1s);
    // An empty title is stored as it is, on the card and on its page, and not replaced by a
    // default.
    provider->updateBoardCardTitle(c, "");
    EXPECT_EQ(blockOf(c).text, "");
    EXPECT_EQ(page(content).title, "");
    EXPECT_EQ(page(content).updatedAt, clock.now());
    provider->updateBoardCardEmoji(c, "🔥");
    EXPECT_EQ(blockOf(c).emoji, "🔥");

    // Leaves the card without an existing column; deleting it must still find the card and remove
    // its content page.
    provider->moveCard(c, "block_nowhere", 0);
    provider->deleteBoardCard(c);
    EXPECT_FALSE(provider->block(c));
    EXPECT_FALSE(store().pages.contains(content));

    const std::string d = card(columns[0], "d");
    // Deleting the content page directly leaves the card itself in place, which the rename then
    // depends on.
    provider->deletePermanently(*blockOf(d).linkedPageId);
    provider->updateBoardCardTitle(d, "renamed"); // its page is gone: only the card changes
    EXPECT_EQ(blockOf(d).text, "renamed");
}

} // namespace
