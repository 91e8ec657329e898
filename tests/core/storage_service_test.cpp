/*
 * Checks how the storage service turns stored text into a workspace and back, over an in-memory
 * store, a clock that moves only by hand and a scheduler whose callbacks run on request. An empty
 * store loads as the welcome workspace; unreadable text loads as the same default, after a copy
 * has gone to a backup file. Saves go through the fixture's helper, which runs the posted
 * callbacks and returns the error, if there was one. The document sits under one key of the store,
 * while backups are real files in a temporary folder.
 */
#include "models/block_model.h"
#include "services/storage_service.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "json/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

using namespace kivora;
using namespace kivora::testing;

namespace {

// Binary mode keeps the bytes as they are, so a backup can be compared exactly with the stored
// text. A file that cannot be opened gives an empty string.
std::string slurp(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The order of the members matters: the scheduler refers to the clock, and the service is built
// from all four members above it. Each test gets a new fixture, so stored values and write counts
// do not carry over.
struct StorageFixture : ::testing::Test {
    FakeClock clock;
    ManualScheduler scheduler{clock};
    MemoryPreferencesStore prefs;
    TempDir dir;
    StorageService storage{prefs, clock, scheduler, {dir.path(), {}}};

    std::optional<StorageError> save(WorkspaceStore &store)
    {
        // Starts as an error, so a callback that never ran cannot pass for success, which is
        // nullopt.
        std::optional<StorageError> result =
            StorageError(StorageErrorKind::other, {}, "not finished");
        storage.saveWorkspace(store, [&](std::optional<StorageError> e) { result = e; });
        // Waits up to five seconds for a posted callback and runs it on this thread, before the
        // result is returned.
        scheduler.runPosted();
        return result;
    }
};

TEST_F(StorageFixture, AnEmptyStoreGivesTheWelcomeWorkspaceAndWritesNothing)
{
    const LoadResult loaded = storage.loadWorkspace();
    EXPECT_FALSE(loaded.unreadable);
    const WorkspaceStore &s = loaded.store;
    EXPECT_EQ(s.workspaceName, "My Kivora");
    ASSERT_EQ(s.rootPageIds.size(), 2u);
    const PageRecord &welcome = *s.pages.find(s.rootPageIds[0]);
    const PageRecord &project = *s.pages.find(s.rootPageIds[1]);
    EXPECT_EQ(welcome.title, "시작하기");
    EXPECT_EQ(welcome.icon->value, "👋");
    EXPECT_EQ(project.title, "프로젝트");
    EXPECT_EQ(project.icon->value, "📁");
    ASSERT_EQ(project.children.size(), 1u);
    const PageRecord &note = *s.pages.find(project.children[0]);
    EXPECT_EQ(note.title, "노트");
    EXPECT_EQ(note.icon->value, "📝");
    EXPECT_EQ(note.parentId, project.id);
    // Collects titles in iteration order, so the check below fixes the order of the pages as well
    // as their number.
    std::vector<std::string> order;
    for (const auto &[id, page] : s.pages) {
        order.push_back(page.title);
        EXPECT_EQ(page.pageType, PageType::note);
        EXPECT_FALSE(page.lastVisitedAt || page.isArchived || page.isFavorite);
        // Exact equality works because the fake clock stands still until a test advances it.
        EXPECT_EQ(page.createdAt, clock.now());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"시작하기", "프로젝트", "노트"}));

    struct Expected {
        BlockType type;
        bool checked;
    } expected[] = {{BlockType::heading1, false}, {BlockType::text, false},
                    {BlockType::todo, true},      {BlockType::todo, false},
                    {BlockType::todo, false},     {BlockType::callout, false}};
    ASSERT_EQ(welcome.blockIds.size(), 6u);
    // The welcome page lists six blocks and the whole store holds six, so the other two pages have
    // none.
    ASSERT_EQ(s.blocks.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const BlockModel b = BlockModel::fromJsonText(s.blocks.find(welcome.blockIds[i])->json());
        EXPECT_EQ(b.type, expected[i].type) << i;
        EXPECT_EQ(b.checked, expected[i].checked) << i;
        EXPECT_EQ(b.order, std::int64_t(i));
        EXPECT_EQ(b.pageId, welcome.id);
        // Expected on each of the six blocks, not on the callout alone.
        EXPECT_EQ(b.emoji, "💡");
    }
    const BlockModel heading = BlockModel::fromJsonText(s.blocks.find(welcome.blockIds[0])->json());
    EXPECT_EQ(heading.text, "Kivora에 오신 것을 환영합니다! 🎉");
    const BlockModel intro = BlockModel::fromJsonText(s.blocks.find(welcome.blockIds[1])->json());
    // Three newlines make four lines. The check after it fixes the last two and leaves the wording
    // of the first two open.
    EXPECT_EQ(std::count(intro.text.begin(), intro.text.end(), '\n'), 3);
    EXPECT_TRUE(
        intro.text.ends_with("\nKivora는 블록 기반의 노트 앱입니다.\n아래 기능을 사용해보세요."));
    EXPECT_EQ(BlockModel::fromJsonText(s.blocks.find(welcome.blockIds[5])->json()).text,
              "팁: / 를 입력하면 블록 타입을 선택할 수 있습니다.");

    // The default exists in memory only: loading neither stores it nor leaves a backup file
    // behind.
    EXPECT_EQ(prefs.writes(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(StorageFixture, AnUnreadableDocumentIsBackedUpBeforeTheDefaultTakesOver)
{
    // Truncated JSON, an array in place of an object, an object without fields and a page with
    // only an id: bad syntax and bad shape must take the same path.
    const std::string cases[] = {"{\"workspaceId\": tru", "[1,2]", "{}",
                                 R"({"workspaceId":"w","pages":{"p":{"id":"p"}}})"};
    std::set<std::string> backups;
    for (const std::string &bad : cases) {
        SCOPED_TRACE(bad);
        prefs.setValue("kivora_workspace", bad);
        const LoadResult loaded = storage.loadWorkspace();
        EXPECT_EQ(loaded.store.pages.size(), 3u) << "the default workspace";
        ASSERT_TRUE(loaded.unreadable);
        EXPECT_FALSE(loaded.unreadable->error.reason().empty());
        // The name holds the fake clock's time, 2025-03-07 09:05:02, as 20250307-090502. The clock
        // never moves here, so all four copies share that prefix and must differ after it.
        const std::filesystem::path backup = loaded.unreadable->backupPath;
        EXPECT_EQ(backup.parent_path(), dir.path());
        EXPECT_TRUE(
            backup.filename().string().starts_with("kivora_workspace-unreadable-20250307-090502"));
        EXPECT_EQ(backup.extension(), ".json");
        EXPECT_EQ(slurp(backup), bad);
        struct stat st {};
        ::stat(backup.c_str(), &st);
        // The copy holds the user's whole document, so only the owner may read it.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(prefs.value("kivora_workspace"), bad) << "loading writes nothing";
        backups.insert(backup.string());
    }
    EXPECT_EQ(backups.size(), std::size(cases)) << "copies in the same second do not overwrite";
}

TEST_F(StorageFixture, AFailedBackupIsReportedWithoutAPath)
{
    TempDir other;
    // The folder is never created, so the copy fails with ENOENT. The load must still return, with
    // the error in place of a path.
    StorageService lost(prefs, clock, scheduler, {other.path() / "missing", {}});
    prefs.setValue("kivora_workspace", "garbage");
    const LoadResult loaded = lost.loadWorkspace();
    ASSERT_TRUE(loaded.unreadable);
    EXPECT_TRUE(loaded.unreadable->backupPath.empty());
    ASSERT_TRUE(loaded.unreadable->backupError);
    EXPECT_EQ(loaded.unreadable->backupError->errorNumber(), ENOENT);
}

TEST_F(StorageFixture, SavingStampsTheSyncTimeIntoTheStoredDocument)
{
    WorkspaceStore store = storage.loadWorkspace().store;
    clock.advance(std::chrono::seconds(5));
    EXPECT_FALSE(save(store));
    // Saving also updates the caller's store, not just the text that is written.
    EXPECT_EQ(store.lastSyncedAt, clock.now());
    const std::string first = *prefs.value("kivora_workspace");
    EXPECT_EQ(WorkspaceStore::fromJsonText(first, clock).lastSyncedAt, store.lastSyncedAt);

    // The smallest step the test takes: a stamp rounded to whole seconds would leave both
    // documents equal.
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(save(store));
    const std::string second = *prefs.value("kivora_workspace");
    EXPECT_NE(first, second);
    // Cuts the text at the last "lastSyncedAt", so an earlier occurrence does not shorten it.
    // Whatever follows that field is not compared.
    const auto stamp = [](std::string s) { return s.substr(0, s.rfind("\"lastSyncedAt\"")); };
    EXPECT_EQ(stamp(first), stamp(second)) << "the two documents differ only in lastSyncedAt";
}

TEST_F(StorageFixture, AWorkspaceTooLargeForTheStoreIsNotWritten)
{
    WorkspaceStore store = storage.loadWorkspace().store;
    // Set after the load. The default workspace's JSON is longer than this, so the save must be
    // refused before anything is written.
    prefs.maxValue = 1000;
    const std::optional<StorageError> error = save(store);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), StorageErrorKind::tooBig);
    EXPECT_EQ(prefs.writes(), 0);
    // The limit itself is allowed: 1000 passes and 1001 throws.
    EXPECT_THROW(storage.ensureStorable(1001), StorageError);
    EXPECT_NO_THROW(storage.ensureStorable(1000));
}

TEST_F(StorageFixture, AFailedWriteReachesTheCallerOnItsThread)
{
    WorkspaceStore store = storage.loadWorkspace().store;
    // Set after the load, so that the save is the first to meet the failure. The error must come
    // back through the callback, not as an exception from saveWorkspace.
    prefs.failWrites = true;
    const std::optional<StorageError> error = save(store);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), StorageErrorKind::diskFull);
}

} // namespace
