/*
 * Runs provider operations on a small prepared workspace and compares the WorkspaceChanges handed
 * to listeners with the flags, block ids and page ids expected. The base fixture supplies the
 * provider, the scheduler, a notification count and the changes received, and the tests read the
 * last two after each step. Saves move on only when a test runs or advances the scheduler. The
 * folding test at the end needs no provider and merges bare values.
 */
#include "support/provider_fixture.h"
#include "json/reader.h"

#include <functional>
#include <set>

using namespace kivora;
using namespace std::chrono_literals;

namespace {

using Change = WorkspaceChanges;

// A note page with blocks A and B, and a board; what each operation tells its listeners is
// checked against a table.
struct ChangeNotifications : kivora::testing::ProviderTest {
    std::string note, board, a, b, column, card;

    void SetUp() override
    {
        ProviderTest::SetUp();
        note = provider->createPage(PageType::note).id;
        a = provider->createBlock(note).id;
        b = provider->createBlock(note).id;
        board = provider->createPage(PageType::board).id;
        // A new board already holds its columns as blocks. The card goes into the first, and the
        // table below relies on a second, blockIds[1], as the target of a move.
        column = page(board).blockIds.front();
        card = provider->createBoardCard(board, column, "카드").id;
        // Creating the pages, blocks and card may have notified already; clearing both here leaves
        // only what a test's own operation tells.
        notifications = 0;
        changes = {};
    }

    std::set<std::string> set(std::initializer_list<std::string> ids) { return ids; }
    // Copies the ids into an ordered set, so both sides of a comparison have the same type and a
    // failure prints them in a stable order.
    std::set<std::string> told(const std::unordered_set<std::string> &ids)
    {
        return {ids.begin(), ids.end()};
    }
};

TEST_F(ChangeNotifications, EachOperationSaysWhatItChanged)
{
    struct Case {
        const char *name;
        std::function<void(ChangeNotifications &)> operation;
        std::uint32_t flags;
        // Filled from the fixture's ids: the blocks named and the pages whose lists changed.
        std::function<std::set<std::string>(ChangeNotifications &)> blockIds;
        // Both expectations are functions because they are called after the operation: the block
        // made by "add a block" has no id before that, and is then found at blockIds[1], right
        // after f.a.
        std::function<std::set<std::string>(ChangeNotifications &)> listPages;
    };
    const auto none = [](ChangeNotifications &) { return std::set<std::string>(); };
    const Case cases[] = {
        {"rename a page", [](auto &f) { f.provider->updatePageTitle(f.note, "새 제목"); },
         Change::pages, none, none},
        {"favourite", [](auto &f) { f.provider->toggleFavorite(f.note); }, Change::pages, none,
         none},
        {"open a page", [](auto &f) { f.provider->navigateToPage(f.note); }, Change::navigation,
         none, none},
        {"open the calendar", [](auto &f) { f.provider->navigateToCalendar(); }, Change::navigation,
         none, none},
        {"tick a to-do", [](auto &f) { f.provider->toggleTodo(f.a); }, Change::blocks,
         [](auto &f) { return f.set({f.a}); }, none},
        {"convert a block", [](auto &f) { f.provider->convertBlockType(f.b, BlockType::quote); },
         Change::blocks, [](auto &f) { return f.set({f.b}); }, none},
        {"add a block", [](auto &f) { f.provider->createBlock(f.note, f.a); }, Change::blocks,
         [](auto &f) { return f.set({f.page(f.note).blockIds[1]}); },
         [](auto &f) { return f.set({f.note}); }},
        {"delete a block", [](auto &f) { f.provider->deleteBlock(f.a); }, Change::blocks,
         [](auto &f) { return f.set({f.a}); }, [](auto &f) { return f.set({f.note}); }},
        {"reorder blocks", [](auto &f) { f.provider->reorderBlocks(f.note, 0, 1); }, Change::blocks,
         none, [](auto &f) { return f.set({f.note}); }},
        {"move a card",
         [](auto &f) { f.provider->moveCard(f.card, f.page(f.board).blockIds[1], 0); },
         Change::blocks,
         [](auto &f) {
             // The column left, the column entered and the card are all named. The board page is
             // not, because its own list holds the columns and these stay where they were.
             return f.set({f.column, f.page(f.board).blockIds[1], f.card});
         },
         none},
        {"rename a card", [](auto &f) { f.provider->updateBoardCardTitle(f.card, "새 카드"); },
         Change::blocks | Change::pages, [](auto &f) { return f.set({f.card}); }, none},
        {"rename the workspace", [](auto &f) { f.provider->updateWorkspaceName("팀"); },
         Change::settings, none, none},
        {"change the look", [](auto &f) { f.provider->setTheme("dark"); }, Change::settings, none,
         none},
        {"add a schedule",
         [](auto &f) { f.provider->addCalendarSchedule("2025-03-07", {.id = "1"}); },
         Change::schedules, none, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Repeats the setup that gtest already ran once, so each case gets newly created pages and
        // blocks; otherwise the case after "delete a block" would work on a note without f.a.
        SetUp();
        c.operation(*this);
        // Exactly one, even where several blocks change: moving a card names three ids in a single
        // notification.
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(changes.flags, c.flags);
        EXPECT_EQ(told(changes.blockIds), c.blockIds(*this));
        EXPECT_EQ(told(changes.blockListPages), c.listPages(*this));
    }
}

// The calendar reads again only the days named, so every change of a day's list must name it,
// including a deletion that empties the day, and days named over one turn add up.
TEST_F(ChangeNotifications, ScheduleChangesNameTheirDays)
{
    provider->addCalendarSchedule("2025-03-07", {.id = "1"});
    EXPECT_EQ(told(changes.scheduleDates), set({"2025-03-07"}));
    provider->deleteCalendarSchedule("2025-03-07", "1");
    EXPECT_EQ(told(changes.scheduleDates), set({"2025-03-07"}));

    WorkspaceChanges folded;
    folded.merge({Change::schedules, {}, {}, {"2025-03-07"}});
    folded.merge({Change::schedules, {}, {}, {"2025-03-08"}});
    EXPECT_EQ(told(folded.scheduleDates), set({"2025-03-07", "2025-03-08"}));
    // Two named days stay two named days and do not widen into a change of all schedules.
    EXPECT_FALSE(folded.allSchedulesChanged());
}

TEST_F(ChangeNotifications, ASaveTellsItsStateTwiceAndNothingElse)
{
    provider->saveNow();
    scheduler.runPosted();
    // One notification comes as the save begins, the other when runPosted() delivers its
    // completion.
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(changes.flags, Change::saveState);
    EXPECT_TRUE(changes.blockIds.empty());
}

TEST_F(ChangeNotifications, TypingNotifiesNothingButTheNextNotificationNamesTheBlock)
{
    provider->updateBlockText(a, "타자");
    EXPECT_EQ(notifications, 0);
    // Typing starts the auto-save delay without telling anyone. When the delay ends, the start of
    // the save notifies, and that notification also carries the block held back until now. The
    // count is 1 and not 2 because the save's completion has not been delivered yet.
    scheduler.advance(WorkspaceProvider::autoSaveDelay);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(told(changes.blockIds), set({a}));
    // New text in a block leaves the page's list of blocks as it was.
    EXPECT_FALSE(changes.blockListChanged(note));
}

TEST(WorkspaceChangesFolding, AStoreChangeImpliesEveryFlagAndEveryList)
{
    WorkspaceChanges folded;
    // Merging joins the flags and unites the ids: block_1 from the first merge is still there
    // after the second brings block_2 and page_1.
    folded.merge({Change::blocks, {"block_1"}, {}, {}});
    folded.merge({Change::saveState, {"block_2"}, {"page_1"}, {}});
    EXPECT_EQ(folded.flags, Change::blocks | Change::saveState);
    EXPECT_TRUE(folded.has(Change::saveState));
    EXPECT_FALSE(folded.has(Change::pages));
    EXPECT_TRUE(folded.blockChanged("block_1") && folded.blockChanged("block_2"));
    EXPECT_TRUE(folded.blockListChanged("page_1"));
    EXPECT_FALSE(folded.blockListChanged("page_2"));

    EXPECT_FALSE(folded.allSchedulesChanged());

    // A store change names no ids, yet it has to count for everything: page_2, reported unchanged
    // just above, now counts as changed, and so do all schedules.
    folded.merge({Change::store, {}, {}, {}});
    EXPECT_TRUE(folded.has(Change::pages) && folded.has(Change::schedules));
    EXPECT_TRUE(folded.blockListChanged("page_2"));
    EXPECT_TRUE(folded.allSchedulesChanged());
}

} // namespace
