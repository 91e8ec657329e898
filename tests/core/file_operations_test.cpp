/*
 * Runs workspace export and import end to end: the provider asks a scripted dialog for a path,
 * reads or writes a real file in a temporary folder, and stores the result in the fixture's
 * preferences. Each test sets the dialog's answer before the call that will ask for it. Saving is
 * posted work, so the stored value is read only after the scheduler has run it. Refused operations
 * are told apart by exception type, and the workspace text is compared before and after to show
 * that nothing changed.
 */
#include "platform/file_dialogs.h"
#include "services/file_io.h"
#include "support/provider_fixture.h"
#include "json/format_error.h"

#include <cerrno>
#include <fstream>
#include <sstream>

using namespace kivora;
using namespace std::chrono_literals;

namespace {

// Dialogs answered by the test: the next path, or a cancel.
struct ScriptedDialogs final : FileDialogs {
    // The answer is not used up by a call, so one path can serve an export and then the import
    // that reads it back. An empty optional stands for a cancel.
    std::optional<std::string> answer;
    std::string lastTitle, lastSuggestion;
    int asked = 0;
    std::optional<std::string> saveFile(std::string_view title, std::string_view suggestedName,
                                        const std::vector<std::string> &) override
    {
        ++asked;
        // Assigning to a string copies the text, so the test can look at it after the caller's
        // view has gone.
        lastTitle = title;
        lastSuggestion = suggestedName;
        return answer;
    }
    std::optional<std::string> openFile(const std::vector<std::string> &) override
    {
        ++asked;
        return answer;
    }
    std::optional<std::string> chooseFolder(std::string_view title) override
    {
        ++asked;
        lastTitle = title;
        return answer;
    }
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, not as an error.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct FileOperations : kivora::testing::ProviderTest {
    ScriptedDialogs dialogs;
    // The provider gets the address of the dialogs, so a test can change the answer after
    // start-up.
    void SetUp() override { start(&dialogs); }
    std::string file(const char *name) const { return (dir.path() / name).string(); }
    void write(const std::string &path, const std::string &text) const
    {
        // The stream is a temporary, so the file is flushed and closed before this returns.
        // Existing content is replaced.
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(FileOperations, SuggestsTheDatedNameAndRoundTripsTheWorkspace)
{
    struct Case {
        DateTimeFields day;
        const char *name;
    } cases[] = {{{2025, 3, 7, 23, 59, 0, 0}, "kivora_20250307.json"},
                 {{2025, 12, 1, 0, 0, 0, 0}, "kivora_20251201.json"}};
    for (const Case &c : cases) {
        clock.set(fromFields(c.day));
        // The suggested name is recorded before the cancel is returned, so the name can be checked
        // without writing a file. Month and day are padded: 7 March gives 0307.
        dialogs.answer = std::nullopt;
        EXPECT_EQ(provider->exportToJsonFile(), std::nullopt) << "cancelled: nothing written";
        EXPECT_EQ(dialogs.lastSuggestion, c.name);
        EXPECT_EQ(dialogs.lastTitle, "Kivora 데이터 내보내기");
    }

    provider->createPage(PageType::board);
    provider->addCalendarSchedule("2025-03-07", {.id = "1"});
    dialogs.answer = file("export.json");
    ASSERT_EQ(provider->exportToJsonFile(), dialogs.answer);
    const std::string exported = slurp(*dialogs.answer);
    EXPECT_EQ(exported, store().toJsonText());

    // Renaming and navigating after the export give the import something to undo: the old name
    // must return and the current page must be cleared.
    provider->updateWorkspaceName("바뀐 뒤");
    provider->navigateToPage(idOf("노트"));
    EXPECT_TRUE(provider->importFromJsonFile());
    EXPECT_EQ(store().toJsonText().substr(0, 200), exported.substr(0, 200));
    EXPECT_EQ(store().workspaceName, "My Kivora");
    EXPECT_EQ(provider->currentPageId(), std::nullopt);
    scheduler.runPosted();
    EXPECT_EQ(WorkspaceStore::fromJsonText(*prefs.value("kivora_workspace"), clock).pages.size(),
              store().pages.size())
        << "an import is saved at once";
}

// An import holds its document as few times as it can: the file is written out as a save would
// write it, and the save stores that very text, not a second copy of it.
TEST_F(FileOperations, AnImportStoresTheWorkspaceAsASaveWritesIt)
{
    const std::string path = file("pretty.json");
    // The indentation, the unknown key and the number 1.50 make this text differ from what a save
    // would write, so passing the file's text straight through would be noticed.
    write(path, R"({ "workspaceId": "ws_x", "unknown": [1, 2],
        "pages": {"p": {"id": "p", "title": "들여쓴 파일", "createdAt": "2025-03-07",
                        "updatedAt": "2025-03-07", "blockIds": ["b"]}},
        "rootPageIds": ["p"],
        "blocks": {"b": {"id": "b", "pageId": "p", "text": "줄\n바꿈", "n": 1.50,
                         "createdAt": "2025-03-07", "updatedAt": "2025-03-07"}} })");
    // Moving the clock on makes the time of the import differ from the time of start-up.
    clock.advance(1h);
    WorkspaceStore read = provider->readWorkspaceFile(path);
    EXPECT_EQ(*read.sourceDocument, read.toJsonText()) << "written out as a save writes it";
    EXPECT_EQ(read.lastSyncedAt, clock.now());
    const std::string *source = read.sourceDocument.get();

    provider->replaceWorkspace(std::move(read));
    // Addresses are compared, not text: an equal copy would fail here.
    EXPECT_EQ(&*store().sourceDocument, source);
    scheduler.runPosted();
    EXPECT_EQ(prefs.value("kivora_workspace"), *source);

    // Once changed, the workspace is saved as always.
    provider->updateWorkspaceName("바뀜");
    provider->saveNow();
    scheduler.runPosted();
    EXPECT_EQ(prefs.value("kivora_workspace"), store().toJsonText());
    // Without this, a save that went on handing out the imported text would pass the check above.
    EXPECT_NE(store().toJsonText(), *source);
}

TEST_F(FileOperations, ARefusedImportSaysWhyAndChangesNothing)
{
    // The path runs from the document's root to the key that is missing, joined by dots. It is
    // empty when the root itself is not an object.
    struct Case {
        std::string text;
        std::string path;
    } cases[] = {{"[1,2]", ""},
                 {R"({"version":"1.0.0"})", "workspaceId"},
                 {R"({"workspaceId":"w","pages":{"p":{"id":"p"}}})", "pages.p.createdAt"}};
    const std::string before = store().toJsonText();
    for (const Case &c : cases) {
        write(file("bad.json"), c.text);
        dialogs.answer = file("bad.json");
        try {
            provider->importFromJsonFile();
            // Reached only if the import returns normally. An exception of another type leaves the
            // test body and fails it too.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const json::FormatError &e) {
            EXPECT_EQ(e.path(), c.path);
        }
        EXPECT_EQ(store().toJsonText(), before);
    }
    // A cancel is an ordinary false, whereas a path that cannot be read throws.
    dialogs.answer = std::nullopt;
    EXPECT_FALSE(provider->importFromJsonFile());
    dialogs.answer = file("missing.json");
    try {
        provider->importFromJsonFile();
        ADD_FAILURE() << "read a missing file";
    } catch (const FileError &e) {
        EXPECT_EQ(e.operation(), FileOperation::read);
        EXPECT_EQ(e.path(), *dialogs.answer);
        EXPECT_EQ(e.errorNumber(), ENOENT);
    }
    EXPECT_EQ(store().toJsonText(), before);
    EXPECT_EQ(prefs.writes(), 0);
}

// A file too large to read is refused before it is read, and a workspace too large to store
// before it takes the place of the one that can be saved.
TEST_F(FileOperations, AnImportTooLargeToReadOrToStoreChangesNothing)
{
    const std::string before = store().toJsonText();
    const std::string huge = file("huge.json");
    write(huge, "{");
    // One byte over the limit is the smallest size that must be refused. The added bytes read as
    // zeros, so parsing the file would raise a format error instead of EFBIG.
    std::filesystem::resize_file(huge, maxDocumentBytes + 1); // sparse: no disk, no time
    dialogs.answer = huge;
    try {
        provider->importFromJsonFile();
        ADD_FAILURE() << "read a file over the limit";
    } catch (const FileError &e) {
        EXPECT_EQ(e.errorNumber(), EFBIG);
        EXPECT_NE(std::string(e.what()).find("larger than 1000000000 bytes"), std::string::npos);
    }

    dialogs.answer = file("export.json");
    provider->exportToJsonFile();
    // The exported file is a valid document, so only the store's limit, one byte short of the
    // current text, can refuse it.
    prefs.maxValue = before.size() - 1;
    try {
        provider->importFromJsonFile();
        ADD_FAILURE() << "imported a workspace the store cannot hold";
    } catch (const StorageError &e) {
        EXPECT_EQ(e.kind(), StorageErrorKind::tooBig);
    }
    EXPECT_EQ(store().toJsonText(), before);
    EXPECT_EQ(prefs.writes(), 0);
}

TEST_F(FileOperations, AFailedExportLeavesTheOldFileWhole)
{
    const std::string target = file("kept.json");
    write(target, "old content");
    // The folder does not exist, so the write fails before any file can be created.
    dialogs.answer = (dir.path() / "no-such-folder" / "x.json").string();
    try {
        provider->exportToJsonFile();
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const FileError &e) {
        EXPECT_EQ(e.operation(), FileOperation::write);
        EXPECT_EQ(e.path(), *dialogs.answer) << "the user's path, not the temporary file's";
        EXPECT_EQ(e.errorNumber(), ENOENT);
    }

    // A file standing where the temporary would go cannot stop the rename, and a directory as
    // the target makes the write fail without touching it.
    dialogs.answer = dir.path().string();
    EXPECT_THROW(provider->exportToJsonFile(), FileError);
    EXPECT_EQ(slurp(target), "old content");
    // The same export now succeeds over the existing file, whose old content must be wholly
    // replaced.
    dialogs.answer = target;
    provider->exportToJsonFile();
    EXPECT_EQ(slurp(target), store().toJsonText());
    std::size_t leftovers = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        leftovers += entry.path().filename().string().starts_with("kept.json.");
    EXPECT_EQ(leftovers, 0u) << "no temporary file is left behind";
}

TEST(FileIo, WithoutADialogServiceTheExportGoesToTheHomeFolder)
{
    kivora::testing::TempDir home;
    const char *old = std::getenv("HOME");
    // The value is copied at once, because the pointer from getenv may no longer be valid after
    // setenv.
    const std::string saved = old ? old : "";
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("USERPROFILE");
    const auto path = saveJsonFile(nullptr, "kivora_20250307.json", "{}");
    ::setenv("HOME", saved.c_str(), 1);
    // HOME is already restored here, so a failed assertion cannot leave later tests pointing at
    // the temporary folder.
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (home.path() / "kivora_20250307.json").string());
    EXPECT_EQ(slurp(*path), "{}");
}

} // namespace
