// Every change goes through one edit path that records what it touched, as it was: undo puts
// the workspace back exactly as it was before the change, redo exactly as it was after.

#include "support/provider_fixture.h"

#include "text/lowercase.h"
#include "json/value.h"

#include <functional>

using namespace kivora;

namespace {

struct History : kivora::testing::ProviderTest {
    std::string note, child, board, column, otherColumn, card, diagram, design, a, b;

    void SetUp() override
    {
        ProviderTest::SetUp();
        note = provider->createPage(PageType::note).id;
        child = provider->createPage(PageType::note, note).id;
        a = provider->createBlock(note).id;
        b = provider->createBlock(note).id;
        provider->updateBlockText(a, "첫 블록 텍스트");
        provider->convertBlockType(b, BlockType::todo);
        board = provider->createPage(PageType::board).id;
        column = page(board).blockIds[0];
        otherColumn = page(board).blockIds[1];
        card = provider->createBoardCard(board, column, "카드").id;
        provider->createBlock(*blockOf(card).linkedPageId);
        diagram = provider->createPage(PageType::erd).id;
        design = provider->createPage(PageType::design).id;
        provider->addCalendarSchedule("2025-03-07", schedule("s1"));
    }
    std::string document() const { return store().toJsonText(); }
    static CalendarSchedule schedule(const char *id) { return {.id = id}; }
};

TEST_F(History, EveryEditIsUndoneAndRedoneExactly)
{
    struct Case {
        const char *name;
        std::function<void(History &)> edit;
    };
    const Case cases[] = {
        {"rename a page", [](History &f) { f.provider->updatePageTitle(f.note, "새 이름"); }},
        {"type into a title",
         [](History &f) {
             f.provider->updatePageTitle(f.note, TextSplice{1, 2, "한글"});
         }},
        {"change an icon", [](History &f) { f.provider->updatePageIcon(f.note, "🚀"); }},
        {"favourite", [](History &f) { f.provider->toggleFavorite(f.child); }},
        {"move to the trash, children too", [](History &f) { f.provider->archivePage(f.note); }},
        {"create a page", [](History &f) { f.provider->createPage(PageType::board, f.note); }},
        {"create a top-level page", [](History &f) { f.provider->createPage(PageType::erd); }},
        {"add a block", [](History &f) { f.provider->createBlock(f.note, f.a); }},
        {"delete a block", [](History &f) { f.provider->deleteBlock(f.a); }},
        {"convert a block",
         [](History &f) { f.provider->convertBlockType(f.a, BlockType::quote); }},
        {"move a block", [](History &f) { f.provider->reorderBlocks(f.note, 0, 1); }},
        {"type into a block",
         [](History &f) {
             f.provider->updateBlockText(f.a, TextSplice{2, 3, "😀 이모지"});
         }},
        {"replace a block's text", [](History &f) { f.provider->updateBlockText(f.a, "전부"); }},
        {"tick a to-do", [](History &f) { f.provider->toggleTodo(f.b); }},
        {"add a column", [](History &f) { f.provider->createBoardColumn(f.board); }},
        {"add a card", [](History &f) { f.provider->createBoardCard(f.board, f.column, "새"); }},
        {"move a card", [](History &f) { f.provider->moveCard(f.card, f.otherColumn, 0); }},
        {"delete a card with its page", [](History &f) { f.provider->deleteBoardCard(f.card); }},
        {"delete a column with its cards",
         [](History &f) { f.provider->deleteBoardColumn(f.column); }},
        {"rename a card", [](History &f) { f.provider->updateBoardCardTitle(f.card, "다른"); }},
        {"a card's emoji", [](History &f) { f.provider->updateBoardCardEmoji(f.card, "📌"); }},
        {"type into a card's title, its page's too",
         [](History &f) {
             f.provider->updateBoardCardTitle(f.card, TextSplice{2, 0, " 하나"});
         }},
        {"edit a diagram",
         [](History &f) { f.provider->updateErdCanvasData(f.diagram, R"({"entities":[]})"); }},
        {"edit a drawing",
         [](History &f) { f.provider->updateDesignCanvasData(f.design, R"({"elements":[]})"); }},
        {"add a schedule",
         [](History &f) { f.provider->addCalendarSchedule("2025-03-08", schedule("s2")); }},
        {"delete a schedule",
         [](History &f) { f.provider->deleteCalendarSchedule("2025-03-07", "s1"); }},
        {"rename the workspace", [](History &f) { f.provider->updateWorkspaceName("팀 공간"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const std::string before = document();
        c.edit(*this);
        const std::string after = document();
        ASSERT_NE(after, before) << "the edit changed nothing";
        notifications = 0;
        ASSERT_TRUE(provider->undo());
        EXPECT_EQ(document(), before);
        EXPECT_EQ(notifications, 1);
        ASSERT_TRUE(provider->redo());
        EXPECT_EQ(document(), after);
        ASSERT_TRUE(provider->undo());
        EXPECT_EQ(document(), before);
    }
}

// Several steps go back in the order they were made, and a new edit after an undo drops what
// could have been redone.
TEST_F(History, StepsGoBackInOrderAndANewEditDropsTheRedo)
{
    const std::string start = document();
    provider->updatePageTitle(note, "하나");
    const std::string one = document();
    provider->deleteBlock(a);
    provider->moveCard(card, otherColumn, 0);
    ASSERT_TRUE(provider->undo());
    ASSERT_TRUE(provider->undo());
    EXPECT_EQ(document(), one);
    ASSERT_TRUE(provider->undo());
    EXPECT_EQ(document(), start);
    ASSERT_TRUE(provider->redo());
    EXPECT_EQ(document(), one);
    provider->toggleFavorite(note);
    EXPECT_FALSE(provider->canRedo());
    EXPECT_FALSE(provider->redo());

    // What asks nothing and is final stays out of the history, and so does a visit.
    provider->navigateToPage(child);
    EXPECT_TRUE(provider->canUndo());
    provider->archivePage(child);
    provider->deletePermanently(child);
    EXPECT_FALSE(provider->canUndo()) << "nothing taken back could bring back part of it";
}

// Keys typed into one text within a pause of each other make one step until a blank ends a
// word; a card's title and its page's title are typed into together.
TEST_F(History, TypingGoesBackAWordAtATime)
{
    const std::size_t steps = provider->historyStepCount();
    std::size_t at = 2; // after "카드"
    for (const char *key : {" ", "첫", "째", " ", "둘"}) {
        provider->updateBoardCardTitle(card, TextSplice{at, 0, key});
        at += utf16Length(key);
        clock.advance(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(blockOf(card).text, "카드 첫째 둘");
    EXPECT_EQ(page(*blockOf(card).linkedPageId).title, "카드 첫째 둘");
    EXPECT_EQ(provider->historyStepCount(), steps + 3) << "\" \", \"첫째 \" and \"둘\"";
    ASSERT_TRUE(provider->undo());
    EXPECT_EQ(blockOf(card).text, "카드 첫째 ");
    EXPECT_EQ(page(*blockOf(card).linkedPageId).title, "카드 첫째 ");

    // A pause ends a step as a blank does.
    provider->updateBlockText(a, TextSplice{0, 0, "가"});
    clock.advance(WorkspaceProvider::typingStepPause);
    provider->updateBlockText(a, TextSplice{1, 0, "나"});
    ASSERT_TRUE(provider->undo());
    EXPECT_EQ(blockOf(a).text, "가첫 블록 텍스트");
}

// The history keeps the latest steps, dropping the oldest first, and starts again with a
// workspace put in place of this one.
TEST_F(History, IsBoundedAndEndsWithAnImport)
{
    for (std::size_t i = 0; i < WorkspaceProvider::historySteps + 20; ++i)
        provider->toggleFavorite(note);
    EXPECT_EQ(provider->historyStepCount(), WorkspaceProvider::historySteps);
    std::size_t undone = 0;
    while (provider->undo())
        ++undone;
    EXPECT_EQ(undone, WorkspaceProvider::historySteps);
    EXPECT_EQ(page(note).isFavorite, false) << "an even number of toggles went back";

    provider->redo();
    provider->replaceWorkspace(WorkspaceStore::create(clock));
    EXPECT_FALSE(provider->canUndo());
    EXPECT_FALSE(provider->canRedo());
}

// An undone edit is saved like any other, after the usual pause.
TEST_F(History, AnUndoIsSavedAsAnEdit)
{
    provider->updateWorkspaceName("저장할 이름");
    EXPECT_FALSE(saveForQuit());
    provider->undo();
    EXPECT_TRUE(provider->hasUnsavedChanges());
    EXPECT_FALSE(saveForQuit());
    EXPECT_EQ(WorkspaceStore::fromJsonText(*prefs.value("kivora_workspace"), clock).workspaceName,
              "My Kivora");
}

} // namespace
