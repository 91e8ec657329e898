#include "models/block_model.h"
#include "models/page_model.h"
#include "providers/workspace_provider.h"
#include "search/search_index.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "text/lowercase.h"

#include <gtest/gtest.h>

using namespace kivora;
using namespace kivora::testing;

namespace {

std::string repeat(std::string_view s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(Lowercase, FollowsTheUnicodeRulesWithoutALanguage)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"Project PLAN", "project plan"},
        {"한글 ABC 😀", "한글 abc 😀"},
        {"ÀÉÎ Ωμέγα", "àéî ωμέγα"},
        {"İstanbul", "i\u0307stanbul"}, // no Turkish rule: İ keeps its dot as a combining mark
        {"ΣΑΣ ΟΔΟΣ", "σας οδος"},       // final sigma
        {"STRAẞE", "straße"},
        {"Ⅻ Ⓐ", "ⅻ ⓐ"},
        {"\xff"
         "A",
         "\uFFFD"
         "a"}, // malformed input
    };
    for (const Case &c : cases)
        EXPECT_EQ(toLowerCase(c.in), c.out) << c.in;
    EXPECT_EQ(toLowerCase(std::u16string_view(u"İA")), u"i\u0307a");
}

// A text of any size is lowered a piece at a time, cut only where no case rule looks across,
// and appended: the pieces must give exactly what lowering the whole gives.
TEST(Lowercase, LongTextsInPiecesGiveWhatTheWholeGives)
{
    const std::string sigmas = repeat("ΟΔΟΣ ", 120'000) + repeat("ΣΑΣ", 300'000) + "Σ";
    const std::string mixed = repeat("İstanbul ABC 한글 ", 60'000) + repeat("x", 1'500'000);
    for (const std::string *text : {&sigmas, &mixed}) {
        const std::u16string whole = toLowerCase(toUtf16(*text));
        std::string out = "앞:";
        appendLowerCase(*text, out);
        EXPECT_TRUE(out.starts_with("앞:"));
        EXPECT_TRUE(toUtf16(out.substr(std::string_view("앞:").size())) == whole);
    }
}

TEST(Lowercase, Utf16Positions)
{
    EXPECT_EQ(utf16Length("a한😀"), 4u);
    EXPECT_EQ(utf16Length(""), 0u);
    // ASCII runs shorter and longer than the eight bytes counted at once, letters of every
    // width straddling them, and a malformed byte.
    const std::string mixed = "abcdefg한abcdefgh😀abcdefghijklmnopq\xFFxyz가나다12345678";
    EXPECT_EQ(utf16Length(mixed), toUtf16(mixed).size());
    EXPECT_EQ(toUtf16("a한😀"), u"a한😀");
    EXPECT_EQ(toUtf8(u"a한😀"), "a한😀");
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\uFFFD") << "a lone surrogate";

    const std::string_view text = "a😀b"; // units: a 0, 😀 1-2, b 3
    EXPECT_EQ(utf8OffsetOfUtf16(text, 1, false), 1u);
    EXPECT_EQ(utf8OffsetOfUtf16(text, 2, false), 1u) << "inside the pair, moved back";
    EXPECT_EQ(utf8OffsetOfUtf16(text, 2, true), 5u) << "inside the pair, moved on";
    EXPECT_EQ(utf8OffsetOfUtf16(text, 3, true), 5u);
    EXPECT_EQ(utf8OffsetOfUtf16(text, 99, true), text.size());
}

TEST(Snippet, TwentyUnitsAroundTheMatch)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += char('a' + i % 26);
    struct Case {
        std::size_t position;
        std::size_t from, to; // the excerpt's positions, `to` excluded
        bool before, after;
    } cases[] = {
        {30, 10, 55, true, true}, {5, 0, 30, false, true}, {90, 70, 100, true, false},
        {20, 0, 45, false, true}, {0, 0, 25, false, true}, {95, 75, 100, true, false},
    };
    for (const Case &c : cases) {
        const std::string expected =
            (c.before ? "..." : "") + text.substr(c.from, c.to - c.from) + (c.after ? "..." : "");
        EXPECT_EQ(buildSnippet(text, c.position, 5), expected) << c.position;
    }
    EXPECT_EQ(buildSnippet("짧은 글", 0, 2), "짧은 글");
}

TEST(Snippet, NeverCutsACharacterOrRunsPastTheText)
{
    // 15 emoji (units 0..29), then "xabc": the start, unit 11, falls inside an emoji.
    const std::string emoji = repeat("😀", 15);
    EXPECT_EQ(buildSnippet(emoji + "xabc", 31, 3), "..." + repeat("😀", 10) + "xabc");
    // The end, unit 23, falls inside an emoji.
    EXPECT_EQ(buildSnippet("abcy" + emoji, 0, 3), "abcy" + repeat("😀", 10) + "...");
    // Lower case is longer than the text ("İ" -> 2 units): a position beyond the text.
    EXPECT_EQ(buildSnippet(repeat("İ", 10) + "z", 22, 1), "..." + repeat("İ", 8) + "z");
    EXPECT_EQ(buildSnippet(repeat("İ", 10) + "z", 40, 1), "...");
    EXPECT_EQ(buildSnippet("", 7, 3), "");
}

// A workspace built record by record; pages are top-level unless given a parent.
struct SearchFixture : ::testing::Test {
    FakeClock clock;
    ManualScheduler scheduler{clock}; // before the index, whose fills hand back through it
    WorkspaceStore store = WorkspaceStore::create(clock);
    SearchIndex index;

    PageRecord &page(std::string title, std::vector<std::string> blockTexts = {},
                     std::optional<std::string> parent = {}, bool root = true)
    {
        PageRecord p = PageRecord::create(std::move(title), clock);
        p.parentId = parent;
        for (std::string &text : blockTexts)
            p.blockIds.push_back(block(p.id, std::move(text)));
        if (root && !parent)
            store.rootPageIds.push_back(p.id);
        std::string id = p.id;
        return store.pages.insertOrAssign(id, std::move(p));
    }
    std::string block(const std::string &pageId, std::string text, BlockType type = BlockType::text)
    {
        BlockModel b = BlockModel::create(pageId, type, clock);
        b.text = std::move(text);
        store.blocks.insertOrAssign(b.id, RawBlock(b.toJsonText()));
        return b.id;
    }
    void setText(const std::string &blockId, std::string text)
    {
        BlockModel b = BlockModel::fromJsonText(store.blocks.find(blockId)->json());
        b.text = std::move(text);
        store.blocks.insertOrAssign(blockId, RawBlock(b.toJsonText()));
    }
    // Each result as "title|type|score|snippet".
    std::vector<std::string> find(std::string_view query)
    {
        std::vector<std::string> out;
        for (const SearchResult &r : index.search(store, query))
            out.push_back(r.title + "|" + r.matchType + "|" + std::to_string(r.score) + "|" +
                          r.snippet.value_or("-"));
        return out;
    }
    using Lines = std::vector<std::string>;
};

TEST_F(SearchFixture, BlankQueriesFindNothing)
{
    page("   ", {"  "});
    for (const char *query : {"", " ", "\t \u3000"})
        EXPECT_TRUE(find(query).empty()) << '"' << query << '"';
}

TEST_F(SearchFixture, TitleMatchesScoreByWhereTheyStart)
{
    page("Project Plan");
    page("회의록 정리");
    EXPECT_EQ(find("proj"), Lines{"Project Plan|title|100|-"});
    EXPECT_EQ(find("PLAN"), Lines{"Project Plan|title|70|-"});
    EXPECT_EQ(find(" plan"), Lines{"Project Plan|title|70|-"}) << "typed blanks are kept";
    EXPECT_TRUE(find("plan ").empty());
    EXPECT_TRUE(find(" proj").empty());
    EXPECT_EQ(find("정리"), Lines{"회의록 정리|title|70|-"});
}

TEST_F(SearchFixture, TitleFirstThenBlocksInOrder)
{
    page("other", {"알파 here"});
    PageRecord &p = page("Alpha notes", {"nothing", "first ALPHA block", "second alpha"});
    p.icon = PageIcon{"emoji", "🚀"};
    p.blockIds.insert(p.blockIds.begin(), "block_missing"); // listed, never stored
    const std::string pageId = p.id;
    block(pageId, "alpha card outside the list", BlockType::boardCard);

    const auto results = index.search(store, "alpha");
    EXPECT_EQ(find("alpha"),
              (Lines{"Alpha notes|title|100|-", "Alpha notes|content|50|first ALPHA block",
                     "Alpha notes|content|50|second alpha"}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].pageId, pageId);
    EXPECT_EQ(results[0].icon, "🚀");
    EXPECT_EQ(find("알파"), Lines{"other|content|50|알파 here"});
    EXPECT_EQ(index.search(store, "알파")[0].icon, std::nullopt);
}

TEST_F(SearchFixture, OnlyLivePagesOfTheTreeAreSearched)
{
    const std::string top = page("top").id;
    page("child needle", {"needle"}, top);
    page("trashed needle", {"needle"}).isArchived = true;
    page("card content needle", {"needle"}, {}, false); // no parent, not top-level
    page("orphan child needle", {}, "page_gone");       // a parent, even a missing one
    EXPECT_EQ(find("needle"), (Lines{"child needle|title|70|-", "orphan child needle|title|70|-",
                                     "child needle|content|50|needle"}));
}

TEST_F(SearchFixture, TwentyResultsAtMostWithEveryTitleFirst)
{
    for (int i = 0; i < 3; ++i)
        page("page " + std::to_string(i), {"match one", "match two", "match three"});
    for (int i = 0; i < 15; ++i)
        page("a match title " + std::to_string(i));
    page("Match first");

    const auto results = index.search(store, "match");
    ASSERT_EQ(results.size(), 20u);
    EXPECT_EQ(results[0].title, "Match first");
    EXPECT_EQ(results[0].score, 100);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(results[std::size_t(i)].matchType, "title") << i;
    // The block matches that fit come in page and block order.
    EXPECT_EQ(results[16].title, "page 0");
    EXPECT_EQ(results[16].snippet, "match one");
    EXPECT_EQ(results[19].title, "page 1");
    EXPECT_EQ(results[19].snippet, "match one");

    for (int i = 0; i < 10; ++i)
        page("match more " + std::to_string(i));
    const auto titlesOnly = index.search(store, "match");
    ASSERT_EQ(titlesOnly.size(), 20u);
    EXPECT_EQ(titlesOnly.back().matchType, "title");
}

TEST_F(SearchFixture, SnippetsAreCutFromTheStoredText)
{
    const std::string text = repeat("가", 25) + "ABCDE" + repeat("나", 25);
    page("p", {text});
    EXPECT_EQ(find("abcde"),
              Lines{"p|content|50|..." + repeat("가", 20) + "ABCDE" + repeat("나", 20) + "..."});
    // Lower case lengthens the text before the match: positions are counted in the lower-cased
    // text and the stored text is cut there, without breaking a character.
    page("q", {repeat("İ", 30) + "target" + repeat("x", 50)});
    EXPECT_EQ(find("target"), Lines{"q|content|50|..." + repeat("x", 46)});
}

// A text with escapes (every line break is one) is decoded a piece at a time, for the cache and
// for the snippet alike: the results are those of the text decoded whole.
TEST_F(SearchFixture, LongTextsWithEscapesAreSearchedInPieces)
{
    const std::string line = "Kivora \"검색\" \\ 줄 Line\n";
    std::string text;
    while (text.size() < (std::size_t(3) << 20))
        text += line;
    text.insert(text.size() / 2 - text.size() / 2 % line.size(), "ZZ바늘ZZ");
    text += "끝맺음";
    page("p", {text});
    const std::string lowered = toLowerCase(text);
    for (const std::string query : {"zz바늘zz", "line\n끝맺", "kivora \"검"}) {
        const std::size_t at = lowered.find(query);
        EXPECT_EQ(find(query),
                  Lines{"p|content|50|" +
                        buildSnippet(text, utf16Length(lowered.substr(0, at)), utf16Length(query))})
            << query;
    }
}

TEST_F(SearchFixture, ForgottenBlocksAreReadAgain)
{
    const std::string blockId = page("p", {"old words"}).blockIds[0];
    EXPECT_EQ(find("old").size(), 1u);
    EXPECT_EQ(index.cachedBlocks(), 1u);

    setText(blockId, "new words");
    index.forget(blockId);
    EXPECT_TRUE(find("old").empty());
    EXPECT_EQ(find("new"), Lines{"p|content|50|new words"});

    // Titles are read afresh on every search; they need no hook.
    store.pages.find(store.rootPageIds[0])->title = "renamed";
    EXPECT_EQ(find("renamed").size(), 1u);

    // A block that is gone without a word is skipped, not reported.
    store.blocks.erase(blockId);
    EXPECT_TRUE(find("new").empty());

    index.clear();
    EXPECT_EQ(index.cachedBlocks(), 0u);
}

TEST_F(SearchFixture, ManyRewritesKeepTheCacheSmallAndRight)
{
    const std::string blockId = page("p", {"start"}).blockIds[0];
    const std::string big(150'000, 'q'); // the rewrites leave more than 1 MB of dead text
    for (int i = 0; i < 10; ++i) {
        setText(blockId, big + std::to_string(i));
        index.forget(blockId);
        ASSERT_EQ(find("q" + std::to_string(i)).size(), 1u) << i;
    }
    EXPECT_EQ(index.cachedBlocks(), 1u);
}

TEST_F(SearchFixture, UnreadableBlocksAreSkipped)
{
    PageRecord &p = page("p", {"findme"});
    store.blocks.insertOrAssign("block_bad", RawBlock(std::string(R"({"id":"block_bad"})")));
    p.blockIds.insert(p.blockIds.begin(), "block_bad");
    EXPECT_EQ(find("findme"), Lines{"p|content|50|findme"});
}

// The cache filled on a worker, as after loading a workspace: its blocks are slices of the
// loaded document, and the store keeps changing while the worker reads.
struct PreparedSearch : SearchFixture {
    void manyPages(int count)
    {
        for (int i = 0; i < count; ++i)
            page("page " + std::to_string(i),
                 {"block " + std::to_string(i), "공통 문장 " + std::to_string(i % 7)});
    }
    void reload() { store = WorkspaceStore::fromJsonText(store.toJsonText(), clock); }
};

TEST_F(PreparedSearch, FindsWhatTheCacheFilledBySearchingFinds)
{
    manyPages(300);
    page("card content", {"공통 문장 card"}, {}, false);
    page("trashed", {"공통 문장 trashed"}).isArchived = true;
    reload();
    index.prepare(store, scheduler);
    SearchIndex lazy;
    for (const char *query : {"문장 3", "BLOCK 29", "card", "page 1", "없는 말"}) {
        std::vector<SearchResult> expected = lazy.search(store, query);
        EXPECT_EQ(index.search(store, query), expected) << query;
    }
    EXPECT_FALSE(index.isPreparing());
    lazy.search(store, "없는 말");
    EXPECT_EQ(index.cachedBlocks(), lazy.cachedBlocks()) << "the blocks a search reads, once";
}

TEST_F(PreparedSearch, BlocksWrittenWhileItFillsAreReadAgain)
{
    manyPages(2000);
    const std::string changed = page("p", {"old words"}).blockIds[0];
    reload();
    index.prepare(store, scheduler);
    // Written before the worker is done or its cache is taken in: either way the worker read
    // the old text.
    setText(changed, "new words");
    index.forget(changed);
    EXPECT_EQ(find("words"), Lines{"p|content|50|new words"});
    EXPECT_TRUE(find("old").empty());

    // A block written after the fill was taken in is forgotten as before.
    setText(changed, "newer words");
    index.forget(changed);
    EXPECT_EQ(find("words"), Lines{"p|content|50|newer words"});
}

TEST_F(PreparedSearch, AFillStopsWithTheIndexAndOutlivesTheStore)
{
    manyPages(3000);
    reload();
    index.prepare(store, scheduler);
    index.clear();
    EXPECT_FALSE(index.isPreparing());
    EXPECT_EQ(index.cachedBlocks(), 0u);
    EXPECT_EQ(find("page 2999"), Lines{"page 2999|title|100|-"});
    {
        SearchIndex going;
        going.prepare(store, scheduler);
        // The worker reads its own list and the document it keeps, never the store.
        store = WorkspaceStore::create(clock);
    }
    index.prepare(store, scheduler); // an empty workspace starts no worker
    EXPECT_FALSE(index.isPreparing());
}

// Through the controller, on a stored document.
TEST(WorkspaceSearch, SearchesTheLoadedWorkspace)
{
    FakeClock clock;
    ManualScheduler scheduler{clock};
    MemoryPreferencesStore prefs;
    TempDir dir;
    WorkspaceStore s = WorkspaceStore::create(clock);
    PageRecord p = PageRecord::create("회의록", clock);
    BlockModel b = BlockModel::create(p.id, BlockType::todo, clock);
    b.text = "Kivora 배포 준비";
    p.blockIds.push_back(b.id);
    s.blocks.insertOrAssign(b.id, RawBlock(b.toJsonText()));
    s.rootPageIds.push_back(p.id);
    s.pages.insertOrAssign(p.id, p);
    prefs.setValue("kivora_workspace", s.toJsonText());

    WorkspaceProvider provider(WorkspaceProvider::Services{prefs, clock, scheduler, dir.path()});
    provider.initialize();
    int notifications = 0;
    provider.addListener([&](const WorkspaceChanges &) { ++notifications; });
    const auto results = provider.search("kivora 배포");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0],
              (SearchResult{p.id, "회의록", std::nullopt, "Kivora 배포 준비", "content", 50}));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

} // namespace
