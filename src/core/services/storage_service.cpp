/*
 * Loads a workspace, saves it, builds the first-run one and writes timestamped JSON files for text
 * that could not be read or saved. Loading falls back to the default workspace when the stored
 * text does not parse, then looks for a recovery copy newer than what was loaded. Saving checks
 * the size, hands the text to the background writer and reports through the scheduler. Recovery
 * copies tie the two ends together: the name given when one is written is parsed again at the next
 * load, so both must agree on its format.
 */
#include "services/storage_service.h"

#include "models/block_model.h"
#include "platform/clock.h"
#include "platform/preferences_store.h"
#include "platform/scheduler.h"
#include "json/format_error.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kivora {

namespace {

// Shared by writeRecoveryCopy() and findRecoveryCopy(). It differs from the prefix for unreadable
// documents, so those backups are not offered as unsaved work.
constexpr std::string_view recoveryPrefix = "kivora_workspace-unsaved-";

// Writes `text` to a new file in `directory` that nobody else may read, named `prefix`, the
// time and ".json", and returns its path. It never replaces a file: a second copy in the same
// second is named "-2", "-3" and so on. The text is written and synced under a temporary name
// and only then linked under its own, so a copy that exists is whole. Throws FileError.
std::string writeStampedCopy(const Clock &clock, const std::filesystem::path &directory,
                             std::string_view prefix, std::string_view text)
{
    const DateTimeFields t = toFields(clock.now());
    char stamp[32];
    // Fixed widths matter, since findRecoveryCopy() splits the stamp by position: 5 March 2024,
    // 07:08:09 gives "20240305-070809". The modulo holds the year to four digits.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month, t.day,
                  t.hour, t.minute, t.second);
    const std::string base = (directory / (std::string(prefix) + stamp)).string();

    // Made in the target directory because a hard link cannot cross file systems. mkstemp()
    // replaces the X's in place, and without a ".json" ending a leftover temporary file is skipped
    // by findRecoveryCopy().
    std::string temporary = base + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0)
        throw FileError(FileOperation::write, base + ".json", errno);
    // Takes the error as a value because unlink() may change errno. It does not close the
    // descriptor, so callers after mkstemp() do that first.
    const auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        throw FileError(FileOperation::write, base + ".json", error);
    };
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Saved before close() can overwrite errno. A write of zero bytes sets no errno, so it
            // is reported as EIO.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            fail(error);
        }
        // write() may take only part of the text; the next round continues from here. Empty text
        // skips the loop and gives an empty file.
        written += std::size_t(n);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    ::close(fd);
    // The first attempt uses the plain name, the second adds "-2", and the last adds "-100" before
    // giving up with EEXIST.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        // Appended piece by piece: g++ 12 at -O3 warns falsely on "literal" + string.
        std::string path = base;
        if (attempt > 1)
            path += '-' + std::to_string(attempt);
        path += ".json";
        // link() fails with EEXIST where rename() would replace the file, so testing for the name
        // and claiming it are one step.
        if (::link(temporary.c_str(), path.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return path;
        }
        // Only a taken name is worth another attempt; another name would not cure a full disk or a
        // missing permission.
        if (errno != EEXIST)
            fail(errno);
    }
    fail(EEXIST);
    return {}; // not reached
}

// Copies an unreadable stored document aside before the default workspace takes its place: the
// next save would otherwise overwrite the only copy.
UnreadableDocument backUpUnreadable(const Clock &clock, const std::filesystem::path &directory,
                                    const std::string &text, json::FormatError error)
{
    UnreadableDocument result{std::move(error), {}, {}};
    try {
        result.backupPath =
            writeStampedCopy(clock, directory, "kivora_workspace-unreadable-", text);
    } catch (const FileError &e) {
        // Recorded instead of thrown, so a failed copy does not stop the load. Afterwards either
        // the path or this error is set.
        result.backupError = e;
    }
    return result;
}

} // namespace

// Keeps references to the store, clock and scheduler, so all three must outlive the service. The
// store is opened later, by init() or the first load or save.
StorageService::StorageService(PreferencesStore &prefs, const Clock &clock, Scheduler &scheduler,
                               StorageFolders folders)
    : m_prefs(prefs), m_clock(clock), m_scheduler(scheduler), m_folders(std::move(folders)),
      m_writer(prefs)
{
}

void StorageService::init()
{
    ensureOpen();
}

void StorageService::ensureOpen()
{
    if (m_opened)
        return;
    m_prefs.open();
    // Set only after open() returns, so an open that throws is tried again on the next call.
    m_opened = true;
}

LoadResult StorageService::loadWorkspace()
{
    ensureOpen();
    // load() also runs without a service and calls open() itself, so the store is asked to open a
    // second time here. The default options make this read the whole document at once.
    return load(m_prefs, m_clock, m_folders);
}

LoadResult StorageService::load(PreferencesStore &prefs, const Clock &clock,
                                const StorageFolders &folders, LoadOptions options)
{
    prefs.open();
    LoadResult result;
    std::optional<std::string> stored = prefs.read(storageKey);
    const bool wasStored = stored.has_value();
    if (stored) {
        // Shared because the deferred read below may run after load() has returned and still needs
        // the text for a backup.
        const auto text = std::make_shared<const std::string>(std::move(*stored));
        try {
            // With the default threshold, 4,194,304 bytes is the smallest document read in two
            // steps; one byte less is read whole.
            if (options.firstScreenFirst && text->size() >= options.firstScreenFirstFrom) {
                LocatedBlocks rest;
                result.store = WorkspaceStore::fromJsonTextForFirstScreen(text, clock, rest);
                // Without a document in `rest` no callback is set, which tells the caller that
                // nothing remains to be read. The callback holds the clock by reference, so the
                // clock must outlive it; the folders are copied.
                if (rest.document)
                    result.readRemainingBlocks = [rest = std::make_shared<LocatedBlocks>(
                                                      std::move(rest)),
                                                  &clock, folders, text] {
                        try {
                            return RemainingBlocks{rest->read(), nullptr};
                        } catch (const json::FormatError &e) {
                            // One bad block replaces the entire load, not just that block, so the
                            // caller must swap out the store it is already showing.
                            auto instead = std::make_shared<LoadResult>();
                            instead->store = createDefault(clock);
                            instead->unreadable = backUpUnreadable(clock, folders.data, *text, e);
                            return RemainingBlocks{std::nullopt, std::move(instead)};
                        }
                    };
            } else {
                result.store = WorkspaceStore::fromJsonText(text, clock);
            }
        } catch (const json::FormatError &e) {
            // The default workspace takes over, as on a first start, with the text kept aside.
            result.store = createDefault(clock);
            result.unreadable = backUpUnreadable(clock, folders.data, *text, e);
        }
    } else {
        // `unreadable` stays empty here, which tells a first start from a failed read.
        result.store = createDefault(clock);
    }
    // Work the last run could not save is newer than what it did save; a stored document that
    // could not be read says nothing about when, so any copy is offered then.
    result.recoveryCopy = findRecoveryCopy(
        folders, result.unreadable || !wasStored ? Timestamp{} : result.store.lastSyncedAt);
    return result;
}

void StorageService::saveWorkspace(WorkspaceStore &store, SaveDone done)
{
    ensureOpen();
    Scheduler &scheduler = m_scheduler;
    // Refusals and finished writes both reach `done` through the scheduler, so a caller handles
    // one kind of answer. The lambda captures the scheduler, not the service.
    auto report = [&scheduler, done = std::move(done)](std::optional<StorageError> error) {
        scheduler.post([done, error = std::move(error)] { done(error); });
    };
    // The exchange clears the flag, so the source text is handed over once and the next save
    // serialises the store. This path leaves lastSyncedAt alone, as the text goes out unchanged.
    if (std::exchange(store.sourceIsItsText, false) && store.sourceDocument) {
        try {
            ensureStorable(store.sourceDocument->size());
        } catch (const StorageError &e) {
            report(e);
            return;
        }
        m_writer.submit(std::string(storageKey), store.sourceDocument, std::move(report));
        return;
    }
    // Stamped before serialising, so the text can carry the time that load() later compares with
    // the recovery copies.
    store.lastSyncedAt = m_clock.now();
    std::string document = m_writer.takeSpareBuffer();
    store.appendJsonText(document);
    try {
        ensureStorable(document.size());
    } catch (const StorageError &e) {
        // Refused here rather than by the store, which would only fail after a transaction.
        report(e);
        return;
    }
    m_writer.submit(std::string(storageKey), std::move(document), std::move(report));
}

void StorageService::ensureStorable(std::size_t documentBytes) const
{
    const std::size_t limit = m_prefs.maxValueBytes();
    // A document of exactly the limit passes: with a limit of 1000 bytes, 1000 is accepted and
    // 1001 throws.
    if (documentBytes > limit)
        throw StorageError(StorageErrorKind::tooBig, {},
                           "the workspace takes " + std::to_string(documentBytes) +
                               " bytes, more than the " + std::to_string(limit) +
                               " the store can hold");
}

void StorageService::waitForWrites()
{
    // Covers the writes only; a `done` callback posted to the scheduler may still be queued when
    // this returns.
    m_writer.waitUntilIdle();
}

std::string StorageService::writeRecoveryCopy(const WorkspaceStore &store)
{
    // Serialised once, before either attempt, so both folders would get the same text.
    const std::string document = store.toJsonText();
    try {
        return writeStampedCopy(m_clock, m_folders.data, recoveryPrefix, document);
    } catch (const FileError &) {
        if (m_folders.fallback.empty())
            throw;
        // Private, as the data folder is: the copy is the user's notes.
        std::error_code ignored;
        // True only when the folder was created just now, so an existing folder keeps its
        // permissions. Errors are ignored because the write below then fails with a FileError of
        // its own.
        if (std::filesystem::create_directories(m_folders.fallback, ignored))
            std::filesystem::permissions(m_folders.fallback, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ignored);
        return writeStampedCopy(m_clock, m_folders.fallback, recoveryPrefix, document);
    }
}

std::optional<std::string> StorageService::findRecoveryCopy(const StorageFolders &folders,
                                                            Timestamp storedAt)
{
    std::optional<std::string> newest;
    // A copy's name has whole seconds: one from the second of the last save counts as newer.
    constexpr std::int64_t second = 1'000'000;
    // Rounds down to the second: a save at 5,250,000 micros becomes 5,000,000, so a copy named for
    // second 5 still qualifies. A zero time lets in any copy dated from 1970 on.
    Timestamp newestAt{storedAt.micros - storedAt.micros % second};
    for (const std::filesystem::path &folder : {folders.data, folders.fallback}) {
        std::error_code error;
        if (folder.empty())
            continue;
        // With the error argument, a folder that is missing or cannot be opened yields an empty
        // range instead of an exception.
        for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(recoveryPrefix, 0) != 0 || !name.ends_with(".json"))
                continue;
            // "YYYYMMDD-HHMMSS", local time, as the copy's name was made.
            DateTimeFields t{};
            // Parsing stops after the seconds, so a name ending in "-2.json" gives the same time
            // as its unnumbered sibling. Names with fewer than six numbers are passed over.
            if (std::sscanf(name.c_str() + recoveryPrefix.size(), "%4d%2d%2d-%2d%2d%2d", &t.year,
                            &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6)
                continue;
            const Timestamp at = fromFields(t);
            // `newestAt` starts as the save time and rises with each match, so one comparison
            // rejects old copies and finds the latest. On a tie the one met later wins.
            if (at.micros >= newestAt.micros) {
                newestAt = at;
                newest = entry.path().string();
            }
        }
    }
    return newest;
}

WorkspaceStore StorageService::createDefault(const Clock &clock)
{
    WorkspaceStore store = WorkspaceStore::create(clock);
    const Timestamp now = clock.now();

    auto makePage = [&](std::string title, std::string emoji) {
        PageRecord page = PageRecord::create(std::move(title), clock);
        page.icon = PageIcon{"emoji", std::move(emoji)};
        page.createdAt = page.updatedAt = now;
        return page;
    };
    PageRecord welcome = makePage("시작하기", "👋");
    PageRecord project = makePage("프로젝트", "📁");
    PageRecord note = makePage("노트", "📝");
    // The link is kept on both sides: the note names its parent and the project lists its child.
    // The note is therefore left out of rootPageIds.
    note.parentId = project.id;
    project.children.push_back(note.id);

    struct WelcomeBlock {
        BlockType type;
        const char *text;
        bool checked;
    };
    static constexpr WelcomeBlock welcomeBlocks[] = {
        {BlockType::heading1, "Kivora에 오신 것을 환영합니다! 🎉", false},
        {BlockType::text,
         "생각을 적고, 계획을 세우고, 구조를 그리는 나만의 작업 공간.\n"
         "모든 데이터는 이 컴퓨터에만 저장됩니다.\n"
         "Kivora는 블록 기반의 노트 앱입니다.\n"
         "아래 기능을 사용해보세요.",
         false},
        {BlockType::todo, "첫 번째 페이지 만들기", true},
        {BlockType::todo, "블록 타입 변경해보기 (/로 메뉴 열기)", false},
        {BlockType::todo, "사이드바에서 새 페이지 만들기", false},
        {BlockType::callout, "팁: / 를 입력하면 블록 타입을 선택할 수 있습니다.", false},
    };
    std::int64_t order = 0;
    for (const WelcomeBlock &entry : welcomeBlocks) {
        BlockModel block = BlockModel::create(welcome.id, entry.type, clock);
        block.text = entry.text;
        block.checked = entry.checked;
        block.order = order++;
        welcome.blockIds.push_back(block.id);
        // The store keeps blocks as JSON text, so text, checked and order must be set before this
        // point; later changes to `block` would be lost.
        store.blocks.insertOrAssign(block.id, RawBlock{block.toJsonText()});
    }

    // Read before the loop below moves the pages away.
    store.rootPageIds = {welcome.id, project.id};
    for (PageRecord *page : {&welcome, &project, &note}) {
        // Copied first, because moving the page would take its id along.
        std::string id = page->id;
        store.pages.insertOrAssign(std::move(id), std::move(*page));
    }
    return store;
}

} // namespace kivora
