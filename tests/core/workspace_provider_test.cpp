/*
 * Drives a WorkspaceProvider through start-up, navigation, naming and saving with a fake clock, a
 * scheduler run by hand and preferences held in memory. Stored data is put in place before
 * initialize(), which loads it and picks the current page. A change then starts a delay that
 * passes only through scheduler.advance(), and the save it leads to counts as finished only after
 * finishWrites(). The fixture's listener counts notifications and notes the saving state at each,
 * which lets tests check the order of events as well as the result.
 */
#include "models/block_model.h"
#include "providers/workspace_provider.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kivora;
using namespace kivora::testing;
using namespace std::chrono_literals;

namespace {

struct ProviderFixture : ::testing::Test {
    FakeClock clock;
    ManualScheduler scheduler{clock};
    MemoryPreferencesStore prefs;
    TempDir dir;
    int notifications = 0;
    std::vector<bool> savingSeen; // isSaving at each notification
    // Declared last because makeProvider() hands out references to the members above and its
    // listener writes to the counters. They must exist before the provider and are destroyed after
    // it.
    std::unique_ptr<WorkspaceProvider> provider = makeProvider();

    std::unique_ptr<WorkspaceProvider> makeProvider()
    {
        auto p = std::make_unique<WorkspaceProvider>(
            WorkspaceProvider::Services{prefs, clock, scheduler, dir.path()});
        // Captures the new provider itself, since the member `provider` is not yet assigned at
        // this point and some tests replace it later.
        p->addListener([this, raw = p.get()](const WorkspaceChanges &) {
            ++notifications;
            savingSeen.push_back(raw->isSaving());
        });
        return p;
    }

    // Lets the storage writer finish and delivers its completion on the "UI thread".
    void finishWrites() { scheduler.runPosted(); }

    std::string storedText() { return prefs.value("kivora_workspace").value_or(""); }

    // A stored workspace whose pages have the given visit times (seconds; <0: never visited).
    void storeWorkspace(std::vector<std::pair<int, bool>> visitsAndArchived, bool withRoots = true)
    {
        // Pages are titled page0, page1 and so on in the order given, which is how the tests
        // recognise them. A visit of 5 becomes a time 5,000,000 microseconds after the clock's
        // present.
        WorkspaceStore s = WorkspaceStore::create(clock);
        int n = 0;
        for (auto [visit, archived] : visitsAndArchived) {
            PageRecord p = PageRecord::create("page" + std::to_string(n++), clock);
            if (visit >= 0)
                p.lastVisitedAt = Timestamp{clock.now().micros + visit * 1'000'000LL};
            p.isArchived = archived;
            // Without this the pages are in the store but none of them is a root.
            if (withRoots)
                s.rootPageIds.push_back(p.id);
            // Copied beforehand, because p is moved from in the same call that needs its id as the
            // key.
            std::string id = p.id;
            s.pages.insertOrAssign(id, std::move(p));
        }
        // setValue() does not add to prefs.writes(), so the count still covers the provider's own
        // saves alone.
        prefs.setValue("kivora_workspace", s.toJsonText());
    }
    std::string titleOfCurrent()
    {
        return provider->currentPage() ? provider->currentPage()->title : "(none)";
    }
};

TEST_F(ProviderFixture, FirstStartShowsTheWelcomePageAndSavesNothing)
{
    EXPECT_TRUE(provider->isLoading());
    provider->initialize();
    EXPECT_FALSE(provider->isLoading());
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(titleOfCurrent(), "시작하기");
    EXPECT_FALSE(provider->unreadableDocument());
    // Far beyond the 600 ms auto-save delay, so a save scheduled by the start would have begun by
    // now.
    scheduler.advance(10s);
    EXPECT_EQ(prefs.writes(), 0);
}

TEST_F(ProviderFixture, StartsOnTheMostRecentlyVisitedPageThatIsNotInTheTrash)
{
    struct Case {
        std::vector<std::pair<int, bool>> pages; // visit second, archived
        bool withRoots;
        std::string current;
    } cases[] = {
        {{{-1, false}, {5, false}, {3, false}}, true, "page1"},
        {{{1, false}, {9, true}, {4, false}}, true, "page2"},
        {{{-1, false}, {-1, false}}, true, "page0"},
        {{{-1, true}, {-1, false}}, true, "page0"},  // the first root, whatever its state
        {{{5, false}, {6, false}}, false, "(none)"}, // no root pages: no current page
    };
    // In the second case page1 has the newest visit, 9, but is archived, so page2 with 4 wins over
    // page0 with 1. With no visits at all the first root is taken.
    for (const Case &c : cases) {
        storeWorkspace(c.pages, c.withRoots);
        // Each case starts with a provider that has not loaded anything yet.
        provider = makeProvider();
        provider->initialize();
        EXPECT_EQ(titleOfCurrent(), c.current);
    }
}

TEST_F(ProviderFixture, ChangesInQuickSuccessionAreSavedOnce600MsAfterTheLast)
{
    provider->initialize();
    notifications = 0;
    savingSeen.clear();
    // The renames fall at 0, 200 and 400 ms and each restarts the 600 ms delay, so the save is due
    // at 1000 ms. The loop ends at 600; 399 more reach 999 with nothing written, and the last
    // millisecond starts the save.
    for (const char *name : {"하나", "둘", "셋"}) {
        provider->updateWorkspaceName(name);
        scheduler.advance(200ms);
    }
    EXPECT_EQ(prefs.writes(), 0);
    scheduler.advance(399ms);
    EXPECT_EQ(prefs.writes(), 0);
    EXPECT_FALSE(provider->isSaving());
    scheduler.advance(1ms);
    EXPECT_TRUE(provider->isSaving());
    finishWrites();
    EXPECT_FALSE(provider->isSaving());
    EXPECT_EQ(prefs.writes(), 1);
    EXPECT_NE(storedText().find("\"workspaceName\":\"셋\""), std::string::npos);
    // Three renames notify while no save runs, then the start of the save notifies with true and
    // its completion with false.
    EXPECT_EQ(savingSeen, (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(ProviderFixture, SaveNowWritesAtOnceAndThePendingAutoSaveNeverRuns)
{
    provider->initialize();
    provider->setTheme("dark");
    scheduler.advance(100ms);
    provider->saveNow();
    finishWrites();
    EXPECT_EQ(prefs.writes(), 1);
    // saveNow() takes over the auto-save that was 100 ms into its delay, so no timer is left to
    // write the same state again.
    EXPECT_EQ(scheduler.pendingTimers(), 0u);
    scheduler.advance(5s);
    EXPECT_EQ(prefs.writes(), 1);
    EXPECT_NE(storedText().find("\"theme\":\"dark\""), std::string::npos);
}

TEST_F(ProviderFixture, WorkspaceNamesAreTrimmedAndNeverEmpty)
{
    provider->initialize();
    // Trimming covers Unicode spaces at both ends but keeps those inside, as in "a b". A name with
    // nothing left falls back to the default.
    struct Case {
        const char *input;
        const char *stored;
    } cases[] = {
        {"   ", "My Kivora"},         {"", "My Kivora"}, {"  팀 노트 \t", "팀 노트"},
        {"\u3000회사\u3000", "회사"}, // ideographic spaces from a Korean input method
        {"\u00a0 a b \n", "a b"},
    };
    for (const Case &c : cases) {
        provider->updateWorkspaceName(c.input);
        EXPECT_EQ(provider->store().workspaceName, c.stored) << c.input;
    }
}

TEST_F(ProviderFixture, NavigationBetweenCalendarAndPages)
{
    provider->initialize();
    const std::string project = provider->store().rootPageIds[1];
    const Timestamp updated = provider->store().pages.find(project)->updatedAt;

    provider->navigateToCalendar();
    EXPECT_TRUE(provider->showCalendar());
    EXPECT_FALSE(provider->currentPageId());
    EXPECT_EQ(scheduler.pendingTimers(), 0u) << "showing the calendar saves nothing";

    const int before = notifications;
    // An unknown id is ignored entirely: no notification, and the calendar stays open.
    provider->navigateToPage("page_unknown");
    EXPECT_EQ(notifications, before);
    EXPECT_TRUE(provider->showCalendar());

    // Time has to move on here, or a visit that wrongly touched updatedAt would leave the same
    // value and go unnoticed.
    clock.advance(3s);
    provider->navigateToPage(project);
    EXPECT_FALSE(provider->showCalendar());
    EXPECT_EQ(titleOfCurrent(), "프로젝트");
    EXPECT_EQ(provider->currentPage()->lastVisitedAt, clock.now());
    EXPECT_EQ(provider->currentPage()->updatedAt, updated);
    // The new visit time is part of the stored workspace, so opening a page schedules a save
    // although its content is unchanged.
    EXPECT_EQ(scheduler.pendingTimers(), 1u);
}

TEST_F(ProviderFixture, RecentPagesAreTheSixNewestVisitsOutsideTheTrash)
{
    storeWorkspace({{1, false},
                    {8, false},
                    {3, false},
                    {9, true},
                    {5, false},
                    {2, false},
                    {7, false},
                    {6, false},
                    {4, false},
                    {-1, false}});
    provider->initialize();
    std::vector<std::string> titles;
    for (const PageRecord *p : provider->getRecentPagesList())
        titles.push_back(p->title);
    // Visits 8, 7, 6, 5, 4 and 3 remain in that order. The 9 belongs to an archived page, 2 and 1
    // fall beyond the six, and page9 was never visited.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"page1", "page6", "page7", "page4", "page8", "page2"}));
}

TEST_F(ProviderFixture, AnUnreadableStoredDocumentIsExposedWithItsBackup)
{
    prefs.setValue("kivora_workspace", R"({"workspaceId":"w","pages":{"p":{"id":"p"}}})");
    provider->initialize();
    ASSERT_TRUE(provider->unreadableDocument());
    // Page p has only an id, so reading stops at its missing createdAt and the error gives the
    // path to it. The provider then starts with the welcome page.
    EXPECT_EQ(provider->unreadableDocument()->error.path(), "pages.p.createdAt");
    EXPECT_TRUE(std::filesystem::exists(provider->unreadableDocument()->backupPath));
    EXPECT_EQ(titleOfCurrent(), "시작하기");
}

TEST_F(ProviderFixture, AStoreThatCannotBeOpenedKeepsTheLoaderAndSaysWhy)
{
    prefs.failOpen = true;
    provider->initialize();
    EXPECT_TRUE(provider->isLoading());
    ASSERT_TRUE(provider->loadError());
    EXPECT_EQ(provider->loadError()->detail(), "disk unavailable");

    prefs.failOpen = false;
    // A failed start can be tried again on the same provider, and success clears the earlier
    // error.
    provider->initialize();
    EXPECT_FALSE(provider->isLoading());
    EXPECT_FALSE(provider->loadError());
}

// Start-up reads the store on a worker thread while the window is built; initialize() then
// applies what was read, without reading twice, and a failure reaches the loader the same way.
TEST_F(ProviderFixture, APreloadOnAnotherThreadIsWhatInitializeApplies)
{
    storeWorkspace({{-1, false}, {5, false}}, true);
    for (bool failing : {false, true}) {
        prefs.failOpen = failing;
        provider = makeProvider();
        PreloadedWorkspace preloaded;
        // The join comes before `preloaded` is read, so the two threads never touch it at the same
        // time and it needs no lock.
        std::thread([&] {
            preloaded = WorkspaceProvider::preload({prefs, clock, scheduler, dir.path()});
        }).join();
        // The switch is turned to the opposite of what preload met. Opening the store again would
        // therefore fail in the first round and succeed in the second, and the checks below would
        // notice either.
        prefs.failOpen = !failing; // initialize must not open the store again
        provider->initialize(std::move(preloaded));
        EXPECT_EQ(provider->isLoading(), failing);
        if (failing) {
            ASSERT_TRUE(provider->loadError());
            EXPECT_EQ(provider->loadError()->detail(), "disk unavailable");
        } else {
            EXPECT_FALSE(provider->loadError());
            EXPECT_EQ(titleOfCurrent(), "page1");
        }
    }
}

} // namespace
