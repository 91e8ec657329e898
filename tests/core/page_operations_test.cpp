#include "support/provider_fixture.h"

#include <algorithm>

using namespace kivora;
using PageOperations = kivora::testing::ProviderTest;

namespace {

TEST_F(PageOperations, NewPagesGetTheirKindsIconAndInitialBlocksAndBecomeCurrent)
{
    struct Case {
        PageType type;
        const char *icon;
        std::vector<BlockType> blocks;
        std::vector<std::string> texts;
    } cases[] = {
        {PageType::note, "📄", {}, {}},
        {PageType::board,
         "📋",
         {BlockType::boardColumn, BlockType::boardColumn, BlockType::boardColumn},
         {"할 일", "진행 중", "완료"}},
        {PageType::erd, "\U0001F5C3\uFE0F", {BlockType::erdCanvas}, {""}},
        {PageType::design, "🎨", {BlockType::designCanvas}, {""}},
    };
    for (const Case &c : cases) {
        provider->navigateToCalendar();
        const std::string id = provider->createPage(c.type).id;
        const PageRecord &p = page(id);
        EXPECT_EQ(p.title, "제목 없음");
        EXPECT_EQ(p.icon, (PageIcon{"emoji", c.icon}));
        EXPECT_EQ(p.pageType, c.type);
        EXPECT_FALSE(p.lastVisitedAt);
        std::vector<BlockType> types;
        std::vector<std::string> texts;
        for (const std::string &b : p.blockIds) {
            types.push_back(blockOf(b).type);
            texts.push_back(blockOf(b).text);
        }
        EXPECT_EQ(types, c.blocks);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(provider->currentPageId(), id);
        EXPECT_FALSE(provider->showCalendar());
        EXPECT_EQ(store().rootPageIds.back(), id);
    }
}

TEST_F(PageOperations, AChildGoesUnderAnExistingParentAndOtherwiseToTheTop)
{
    const std::string project = idOf("프로젝트");
    const std::string child = provider->createPage(PageType::note, project).id;
    EXPECT_EQ(page(project).children.back(), child);
    EXPECT_EQ(std::count(store().rootPageIds.begin(), store().rootPageIds.end(), child), 0);

    const std::string orphan = provider->createPage(PageType::note, "page_gone").id;
    EXPECT_EQ(store().rootPageIds.back(), orphan);
    EXPECT_EQ(page(orphan).parentId, "page_gone") << "the given parent is kept";
}

TEST_F(PageOperations, TitlesAndIconsStampTheUpdateFavouritesDoNot)
{
    const std::string id = idOf("노트");
    clock.advance(std::chrono::seconds(5));
    provider->updatePageTitle(id, "");
    EXPECT_EQ(page(id).title, "");
    EXPECT_EQ(page(id).updatedAt, clock.now());
    clock.advance(std::chrono::seconds(5));
    provider->updatePageIcon(id, "🚀");
    EXPECT_EQ(page(id).icon, (PageIcon{"emoji", "🚀"}));
    const Timestamp iconTime = clock.now();
    clock.advance(std::chrono::seconds(5));
    provider->toggleFavorite(id);
    EXPECT_TRUE(page(id).isFavorite);
    EXPECT_EQ(page(id).updatedAt, iconTime);
    EXPECT_EQ(notifications, 3);

    notifications = 0;
    provider->updatePageTitle("nope", "x");
    provider->toggleFavorite("nope");
    provider->archivePage("nope");
    provider->deletePermanently("nope");
    EXPECT_EQ(notifications, 0) << "unknown ids change nothing";
}

TEST_F(PageOperations, ArchivingTakesTheDescendantsAndMovesTheCurrentPageOnlyForItself)
{
    const std::string welcome = idOf("시작하기"), project = idOf("프로젝트"), note = idOf("노트");
    const std::string grandchild = provider->createPage(PageType::note, note).id;
    provider->archivePage(project);
    EXPECT_TRUE(page(project).isArchived && page(note).isArchived && page(grandchild).isArchived);
    EXPECT_EQ(provider->currentPageId(), grandchild) << "an ancestor's archiving does not count";
    EXPECT_EQ(titles(provider->rootPages()), (std::vector<std::string>{"시작하기"}));

    provider->navigateToPage(welcome);
    provider->archivePage(welcome);
    EXPECT_EQ(provider->currentPageId(), std::nullopt) << "no root page left outside the trash";

    provider->restorePage(project);
    EXPECT_FALSE(page(project).isArchived);
    EXPECT_TRUE(page(note).isArchived) << "archived with its parent, restored only by itself";
    EXPECT_EQ(provider->archivedPages().size(), 3u);
}

TEST_F(PageOperations, ACycleInTheTreeNeitherHangsArchivingNorTheBreadcrumb)
{
    // A damaged document: the project page hangs under its own child.
    const std::string project = idOf("프로젝트"), note = idOf("노트");
    std::string text = store().toJsonText();
    WorkspaceStore damaged = WorkspaceStore::fromJsonText(text, clock);
    damaged.pages.find(note)->children.push_back(project);
    damaged.pages.find(project)->parentId = note;
    prefs.setValue("kivora_workspace", damaged.toJsonText());
    start();

    EXPECT_EQ(titles(provider->breadcrumb(note)), (std::vector<std::string>{"프로젝트", "노트"}));
    provider->archivePage(project);
    EXPECT_TRUE(page(project).isArchived && page(note).isArchived);
}

TEST_F(PageOperations, ARestoredPageUnderNoShownParentTopsTheTreeOnce)
{
    const std::string project = idOf("프로젝트"), note = idOf("노트");
    const std::string deep = provider->createPage(PageType::note, note).id;
    const auto tops = [&] { return titles(provider->treeRootPages()); };
    using Titles = std::vector<std::string>;
    const Titles before = tops();
    ASSERT_EQ(before, (Titles{"시작하기", "프로젝트"}));

    // The parent still in the trash: the page shows at the top, and a page restored under it
    // follows it there rather than standing beside it.
    provider->archivePage(project);
    provider->restorePage(deep);
    EXPECT_EQ(tops(), (Titles{"시작하기", "제목 없음"}));
    provider->restorePage(note);
    EXPECT_EQ(tops(), (Titles{"시작하기", "노트"}));
    EXPECT_EQ(provider->visibleChildren(note).size(), 1u);

    // Its parent restored, the page is back under it and not at the top as well.
    provider->restorePage(project);
    EXPECT_EQ(tops(), before);

    // The parent deleted for good while the page was in the trash with it.
    provider->archivePage(project);
    provider->deletePermanently(project);
    provider->restorePage(note);
    EXPECT_EQ(tops(), (Titles{"시작하기", "노트"}));
    EXPECT_EQ(provider->rootPages().size(), 1u) << "the stored tree is left as it is";
}

TEST_F(PageOperations, TheTreeTopLeavesCardPagesOutAndSurvivesDamagedParents)
{
    const std::string board = provider->createPage(PageType::board).id;
    provider->createBoardCard(board, page(board).blockIds[0], "카드");
    const std::string project = idOf("프로젝트"), note = idOf("노트");
    // A damaged document: the project lists the note, which names another parent; and two
    // pages hang under each other, out of every list of top-level pages. The card's content
    // page has no parent and is no top-level page: it stays out.
    WorkspaceStore damaged = WorkspaceStore::fromJsonText(store().toJsonText(), clock);
    damaged.pages.find(note)->parentId = "page_gone";
    PageRecord first = PageRecord::create("고리 1", clock);
    PageRecord second = PageRecord::create("고리 2", clock);
    first.parentId = second.id;
    first.children = {second.id};
    second.parentId = first.id;
    second.children = {first.id};
    damaged.pages.insertOrAssign(first.id, first);
    damaged.pages.insertOrAssign(second.id, second);
    provider.reset(); // its pending save would write over the damaged document
    prefs.setValue("kivora_workspace", damaged.toJsonText());
    start();

    std::vector<std::string> ids;
    for (const PageRecord *top : provider->treeRootPages())
        ids.push_back(top->id);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids, (std::vector<std::string>{idOf("시작하기"), project, board, ids.back()}));
    EXPECT_TRUE(ids.back() == first.id || ids.back() == second.id) << "one of the loop, once";
    EXPECT_EQ(provider->visibleChildren(project).size(), 1u)
        << "the note is still listed under the project, so it shows there";
}

TEST_F(PageOperations, TheBreadcrumbRunsFromTheTopAndStopsAtAMissingParent)
{
    const std::string note = idOf("노트");
    const std::string deep = provider->createPage(PageType::note, note).id;
    EXPECT_EQ(titles(provider->breadcrumb(deep)),
              (std::vector<std::string>{"프로젝트", "노트", "제목 없음"}));
    const std::string orphan = provider->createPage(PageType::note, "page_gone").id;
    EXPECT_EQ(provider->breadcrumb(orphan).size(), 1u);
    EXPECT_TRUE(provider->breadcrumb("nope").empty());
}

TEST_F(PageOperations, VisibleChildrenSkipTrashedAndMissingPagesInStoredOrder)
{
    // A damaged document whose note names a child that does not exist.
    const std::string note = idOf("노트");
    WorkspaceStore damaged = WorkspaceStore::fromJsonText(store().toJsonText(), clock);
    damaged.pages.find(note)->children.push_back("page_gone");
    prefs.setValue("kivora_workspace", damaged.toJsonText());
    start();
    const std::string first = provider->createPage(PageType::note, note).id;
    const std::string trashed = provider->createPage(PageType::board, note).id;
    const std::string last = provider->createPage(PageType::design, note).id;
    provider->archivePage(trashed);

    std::vector<std::string> ids;
    for (const PageRecord *child : provider->visibleChildren(note))
        ids.push_back(child->id);
    EXPECT_EQ(ids, (std::vector<std::string>{first, last}));
    EXPECT_TRUE(provider->visibleChildren(first).empty());
    EXPECT_TRUE(provider->visibleChildren("nope").empty());
}

TEST_F(PageOperations, DeletingABoardTakesItsCardsContentPagesAndTheirBlocks)
{
    const std::string board = provider->createPage(PageType::board).id;
    const std::string column = page(board).blockIds[0];
    const BlockModel card = provider->createBoardCard(board, column, "카드");
    const std::string content = *card.linkedPageId;
    const BlockModel inside = provider->createBlock(content);
    const std::size_t pagesBefore = store().pages.size(), blocksBefore = store().blocks.size();

    provider->deletePermanently(board);
    EXPECT_EQ(store().pages.size(), pagesBefore - 2);
    EXPECT_EQ(store().blocks.size(), blocksBefore - 5) << "three columns, the card, its block";
    EXPECT_FALSE(provider->block(inside.id));
    EXPECT_EQ(std::count(store().rootPageIds.begin(), store().rootPageIds.end(), board), 0);
    EXPECT_EQ(provider->currentPageId(), board) << "the current page id is left as it was";
    EXPECT_EQ(provider->currentPage(), nullptr);
}

TEST_F(PageOperations, SubPagesOfADeletedPageStayAndFavouritesKeepStoreOrder)
{
    const std::string project = idOf("프로젝트"), note = idOf("노트"), welcome = idOf("시작하기");
    provider->toggleFavorite(note);
    provider->toggleFavorite(welcome);
    EXPECT_EQ(titles(provider->favoritePages()), (std::vector<std::string>{"시작하기", "노트"}));

    provider->archivePage(project);
    EXPECT_EQ(titles(provider->favoritePages()), (std::vector<std::string>{"시작하기"}));
    provider->deletePermanently(project);
    EXPECT_FALSE(store().pages.contains(project));
    EXPECT_TRUE(store().pages.contains(note));
    EXPECT_EQ(titles(provider->archivedPages()), (std::vector<std::string>{"노트"}));
}

} // namespace
