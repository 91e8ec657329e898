// A large stored document shows its first screen before all its blocks are read: the start
// page's blocks come first, the rest follows from another thread, and nothing can save or change
// the workspace in between.

#include "models/block_model.h"
#include "models/page_model.h"
#include "services/storage_service.h"
#include "support/provider_fixture.h"

#include <filesystem>
#include <random>
#include <set>

using namespace kivora;
using namespace std::chrono_literals;
using kivora::testing::FakeClock;

namespace {

// A workspace of a note (visited last), a board with two cards, and an unvisited page, each
// with blocks; `extra` is appended to the blocks map as it is.
std::string document(const std::string &extra = "")
{
    const auto block = [](const char *id, const char *page, const char *type,
                          const char *more = "") {
        return std::string("\"") + id + R"(":{"id":")" + id + R"(","pageId":")" + page +
               R"(","type":")" + type + R"(","text":")" + id +
               R"(","createdAt":"2025-01-01T00:00:00.000","updatedAt":"2025-01-01T00:00:00.000")" +
               more + "}";
    };
    return std::string(R"({"version":"1.0.0","workspaceId":"ws_1","workspaceName":"W","pages":{)") +
           R"("note":{"id":"note","blockIds":["n1","n2"],"createdAt":"2025-01-01T00:00:00.000","updatedAt":"2025-01-01T00:00:00.000","lastVisitedAt":"2025-03-01T00:00:00.000"},)" +
           R"("board":{"id":"board","pageType":"board","blockIds":["col"],"createdAt":"2025-01-01T00:00:00.000","updatedAt":"2025-01-01T00:00:00.000","lastVisitedAt":"2025-02-01T00:00:00.000"},)" +
           R"("other":{"id":"other","blockIds":["o1"],"createdAt":"2025-01-01T00:00:00.000","updatedAt":"2025-01-01T00:00:00.000"}},"blocks":{)" +
           block("o1", "other", "text") + "," + block("n2", "note", "todo") + "," +
           block("c2", "board", "boardCard") + "," +
           block("col", "board", "boardColumn", R"(,"children":["c1","c2"])") + "," +
           block("n1", "note", "heading1") + "," + block("c1", "board", "boardCard") + extra +
           R"(},"rootPageIds":["note","board","other"],"calendarSchedules":{},"settings":{"theme":"dark"},"lastSyncedAt":"2025-03-02T00:00:00.000"})";
}

std::set<std::string> ids(const OrderedMap<RawBlock> &blocks)
{
    std::set<std::string> out;
    for (const auto &[id, block] : blocks)
        out.insert(id);
    return out;
}

TEST(FirstScreen, TheStartPagesBlocksComeFirstAndTheRestReadsAsTheWholeDocumentDoes)
{
    const FakeClock clock;
    struct Case {
        const char *name;
        std::string visitLast; // the page made the most recently visited one
        std::set<std::string> first;
    };
    const Case cases[] = {
        {"a note", "", {"n1", "n2"}},
        {"a board: its columns and their cards", "board", {"col", "c1", "c2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = document();
        if (!c.visitLast.empty()) {
            const std::string visited = "2025-02-01T00:00:00.000"; // the board's visit
            text.replace(text.find(visited), visited.size(), "2025-04-01T00:00:00.000");
        }
        const auto shared = std::make_shared<const std::string>(text);
        LocatedBlocks rest;
        const WorkspaceStore first =
            WorkspaceStore::fromJsonTextForFirstScreen(shared, clock, rest);
        EXPECT_EQ(first.startPageId(), c.visitLast.empty() ? "note" : c.visitLast);
        EXPECT_EQ(ids(first.blocks), c.first);
        EXPECT_EQ(first.pages.size(), 3u);
        EXPECT_EQ(first.settings.theme, "dark");

        WorkspaceStore whole = WorkspaceStore::fromJsonText(text, clock);
        WorkspaceStore completed = first;
        completed.blocks = rest.read();
        EXPECT_EQ(completed.toJsonText(), whole.toJsonText());
    }
}

TEST(FirstScreen, WhatOnlyTheRestHoldsIsFoundWhenTheRestIsRead)
{
    const FakeClock clock;
    struct Case {
        const char *name;
        std::string extra;
        const char *reason; // empty: the rest reads
    };
    const Case cases[] = {
        {"a repeated id: the last one at the first one's place",
         R"(,"o1":{"id":"o1","pageId":"other","type":"quote","text":"later"})", ""},
        {"not compact: rewritten", R"(,"x":{ "id" : "x" , "n": 1.50 })", ""},
        {"a block that is no object", R"(,"x":[1,2])", "blocks.x: expected an object"},
        {"a bad escape", R"(,"x":{"t":"\q"})", "unknown escape"},
        {"a bad number", R"(,"x":{"n":01})", "not valid JSON"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = document(c.extra);
        LocatedBlocks rest;
        const WorkspaceStore first = WorkspaceStore::fromJsonTextForFirstScreen(
            std::make_shared<const std::string>(text), clock, rest);
        EXPECT_EQ(ids(first.blocks), (std::set<std::string>{"n1", "n2"}));
        if (*c.reason == '\0') {
            WorkspaceStore completed = first;
            completed.blocks = rest.read();
            EXPECT_EQ(completed.toJsonText(),
                      WorkspaceStore::fromJsonText(text, clock).toJsonText());
            continue;
        }
        try {
            rest.read();
            ADD_FAILURE() << "read";
        } catch (const json::FormatError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_THROW(WorkspaceStore::fromJsonText(text, clock), json::FormatError);
    }
}

// The pages are read beside the blocks, on another thread: a fault among them is still the one,
// and is told in the same words, as when the whole document is read in one go.
TEST(FirstScreen, AFaultAmongThePagesIsTheOneTheWholeReadFinds)
{
    const FakeClock clock;
    const std::string notePage = R"("note":{"id":"note",)";
    struct Case {
        const char *name;
        // The first of each `from` in the document becomes its `to`.
        std::vector<std::pair<std::string, std::string>> changes;
    } cases[] = {
        {"not JSON inside a page", {{notePage, R"("note":{"id":"note",,)"}}},
        {"a page of a wrong type", {{notePage, R"("note":{"id":"note","title":3,)"}}},
        {"pages that are no object", {{R"("pages":{)", R"("pages":[1],"x":{)"}}},
        {"a page fault before a fault the blocks' reader finds",
         {{notePage, R"("note":{"id":"note",,)"}, {R"("rootPageIds":[)", R"("rootPageIds":[,)"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = document();
        for (const auto &[from, to] : c.changes)
            text.replace(text.find(from), from.size(), to);
        std::string whole;
        try {
            WorkspaceStore::fromJsonText(text, clock);
        } catch (const json::FormatError &e) {
            whole = e.what();
        }
        ASSERT_FALSE(whole.empty());
        LocatedBlocks rest;
        try {
            WorkspaceStore::fromJsonTextForFirstScreen(std::make_shared<const std::string>(text),
                                                       clock, rest);
            ADD_FAILURE() << "read";
        } catch (const json::FormatError &e) {
            EXPECT_EQ(e.what(), whole);
        }
    }
}

// The verdict of a read for a first screen, completed by reading the rest, against the whole
// read's: the same text of every record, or the same fault.
std::string verdictOfWholeRead(const std::string &text, const Clock &clock)
{
    try {
        return WorkspaceStore::fromJsonText(text, clock).toJsonText();
    } catch (const json::FormatError &e) {
        return std::string("refused: ") + e.what();
    }
}

// The first-screen read places faults the rest finds by the block, not by the whole text, so
// for those only the refusal is compared.
std::string verdictOfFirstScreenRead(const std::string &text, const Clock &clock,
                                     bool &refusedByTheRest)
{
    refusedByTheRest = false;
    try {
        LocatedBlocks rest;
        WorkspaceStore s = WorkspaceStore::fromJsonTextForFirstScreen(
            std::make_shared<const std::string>(text), clock, rest);
        if (rest.document) {
            try {
                s.blocks = rest.read();
            } catch (const json::FormatError &) {
                refusedByTheRest = true;
                return "refused";
            }
        }
        return s.toJsonText();
    } catch (const json::FormatError &e) {
        return std::string("refused: ") + e.what();
    }
}

// A repeated member of the root keeps only its last value, so an earlier one the first-screen
// read passed over unread could hide a fault the whole read finds. Every root key repeated,
// damaged before or after its good copy, and random damage, must get one verdict from both.
TEST(FirstScreen, BothReadsAcceptAndRefuseTheSameDocuments)
{
    const FakeClock clock;
    const std::string good = document();
    const auto withRoot = [&](const std::string &before) {
        return "{" + before + "," + good.substr(1);
    };
    std::vector<std::pair<std::string, std::string>> cases = {
        {"the fuzzer's document: a broken blocks map hidden by a good one",
         withRoot(R"("blocks":{"broken":{3}})")},
        {"a broken block in an earlier map", withRoot(R"("blocks":{"x":{"t":"\q"}})")},
        {"a block that is no object in an earlier map", withRoot(R"("blocks":{"x":[1]})")},
        {"a good earlier map", withRoot(R"("blocks":{"x":{"id":"x"}})")},
        {"an earlier map that is no object", withRoot(R"("blocks":[{3}])")},
        {"a later broken map", good.substr(0, good.size() - 1) + R"(,"blocks":{"b":{3}}})"},
        {"a later good map", good.substr(0, good.size() - 1) + R"(,"blocks":{"b":{"id":"b"}}})"},
        {"a later empty map", good.substr(0, good.size() - 1) + R"(,"blocks":{}})"},
    };
    for (const char *member :
         {R"("pages":{"p":{"id":"p","title":3}})", R"("pages":{"p":{3}})", R"("pages":{})",
          R"("version":{3})", R"("version":2)", R"("workspaceId":[1,])", R"("workspaceName":7)",
          R"("rootPageIds":{"a":1})", R"("rootPageIds":[1])", R"("calendarSchedules":{"d":[{3}]})",
          R"("calendarSchedules":{"d":[1]})", R"("settings":{"theme":[}})",
          R"("settings":{"theme":"light"})", R"("lastSyncedAt":"never")",
          R"("unknown":{"x":{3}})"}) {
        cases.emplace_back(std::string("before: ") + member, withRoot(member));
        cases.emplace_back(std::string("after: ") + member,
                           good.substr(0, good.size() - 1) + "," + member + "}");
    }
    std::mt19937 random(24);
    const std::string alphabet = "{}[]\":,\\ntf0123.eb ";
    for (int round = 0; round < 3000; ++round) {
        std::string text = round % 2 ? good : withRoot(R"("blocks":{"a":{"id":"a"}})");
        for (int edit = 0; edit < 2; ++edit) {
            const std::size_t at = random() % text.size();
            text[at] = alphabet[random() % alphabet.size()];
        }
        cases.emplace_back("random damage " + std::to_string(round), std::move(text));
    }

    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        const std::string whole = verdictOfWholeRead(text, clock);
        bool refusedByTheRest = false;
        const std::string first = verdictOfFirstScreenRead(text, clock, refusedByTheRest);
        if (refusedByTheRest)
            EXPECT_TRUE(whole.starts_with("refused: ")) << whole;
        else
            EXPECT_EQ(first, whole);
    }
}

// The controller over a document read for its first screen.
struct FirstScreenProvider : kivora::testing::ProviderTest {
    void SetUp() override { prefs.setValue("kivora_workspace", document()); }
    void startFirstScreenFirst(const std::string &extra = "")
    {
        prefs.setValue("kivora_workspace", document(extra));
        provider = std::make_unique<WorkspaceProvider>(
            WorkspaceProvider::Services{prefs, clock, scheduler, dir.path()});
        provider->addListener([this](const WorkspaceChanges &told) {
            ++notifications;
            changes.merge(told);
        });
        provider->initialize(PreloadedWorkspace{
            StorageService::load(prefs, clock, {dir.path(), {}},
                                 {.firstScreenFirst = true, .firstScreenFirstFrom = 0}),
            nullptr});
        notifications = 0;
        changes = {};
    }
};

TEST_F(FirstScreenProvider, TheRestArrivesByItselfAndEverythingThatNeedsItWaits)
{
    startFirstScreenFirst();
    EXPECT_EQ(provider->currentPageId(), "note");
    // Whatever reads other blocks or writes one first takes the rest in.
    const std::vector<SearchResult> found = provider->search("o1");
    EXPECT_EQ(store().blocks.size(), 6u);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(changes.has(WorkspaceChanges::store)) << "the screens re-read what came";

    // Without anything that needs it, it arrives on its own once the first screen is shown,
    // and not before: handed back on the window's thread, through the scheduler.
    scheduler.runPosted(0); // the first read's hand-back, already taken
    startFirstScreenFirst();
    scheduler.advance(999ms);
    EXPECT_EQ(scheduler.runPosted(0), 0u) << "nothing read yet";
    EXPECT_EQ(store().blocks.size(), 2u);
    provider->firstScreenShown();
    EXPECT_EQ(scheduler.runPosted(), 1u);
    EXPECT_EQ(store().blocks.size(), 6u);
    EXPECT_TRUE(changes.has(WorkspaceChanges::store));

    // For a window never shown, a second after the load at the latest.
    startFirstScreenFirst();
    scheduler.advance(1s);
    EXPECT_EQ(scheduler.runPosted(), 1u);
    EXPECT_EQ(store().blocks.size(), 6u);

    // A save never writes a half-read workspace.
    startFirstScreenFirst();
    provider->updatePageTitle("note", "바뀜");
    EXPECT_FALSE(saveForQuit());
    const WorkspaceStore saved =
        WorkspaceStore::fromJsonText(*prefs.value("kivora_workspace"), clock);
    EXPECT_EQ(saved.blocks.size(), 6u);
    EXPECT_EQ(saved.pages.find("note")->title, "바뀜");
}

TEST_F(FirstScreenProvider, ABlockOnlyTheRestCannotReadMakesTheDocumentUnreadableAfterAll)
{
    startFirstScreenFirst(R"(,"x":{"t":"\q"})");
    EXPECT_EQ(store().workspaceId, "ws_1");
    provider->search("anything");
    ASSERT_TRUE(provider->unreadableDocument());
    EXPECT_TRUE(std::filesystem::exists(provider->unreadableDocument()->backupPath));
    EXPECT_NE(store().workspaceId, "ws_1") << "the default workspace took its place";
    EXPECT_EQ(provider->currentPage()->title, "시작하기");
}

TEST_F(FirstScreenProvider, ABrokenBlocksMapHiddenByALaterOneIsUnreadableAtOnce)
{
    prefs.setValue("kivora_workspace", R"({"blocks":{"broken":{3}},)" + document().substr(1));
    provider = std::make_unique<WorkspaceProvider>(
        WorkspaceProvider::Services{prefs, clock, scheduler, dir.path()});
    provider->initialize(PreloadedWorkspace{
        StorageService::load(prefs, clock, {dir.path(), {}},
                             {.firstScreenFirst = true, .firstScreenFirstFrom = 0}),
        nullptr});
    ASSERT_TRUE(provider->unreadableDocument());
    EXPECT_TRUE(std::filesystem::exists(provider->unreadableDocument()->backupPath));
    EXPECT_EQ(provider->currentPage()->title, "시작하기");
}

} // namespace
