#include "services/storage_service.h"

#include "models/block_model.h"
#include "platform/clock.h"
#include "platform/preferences_store.h"
#include "platform/scheduler.h"
#include "json/format_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kivora {

namespace {

// Writes `text` to a new file that nobody else may read; never replaces an existing file.
// Returns 0, or the error number of what failed.
int writeNewPrivateFile(const std::filesystem::path &path, std::string_view text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(path.c_str());
            return error;
        }
        written += std::size_t(n);
    }
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (error)
        ::unlink(path.c_str());
    return error;
}

} // namespace

StorageService::StorageService(PreferencesStore &prefs, const Clock &clock, Scheduler &scheduler,
                               std::filesystem::path backupDirectory)
    : m_prefs(prefs), m_clock(clock), m_scheduler(scheduler),
      m_backupDirectory(std::move(backupDirectory)), m_writer(prefs)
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
    m_opened = true;
}

LoadResult StorageService::loadWorkspace()
{
    ensureOpen();
    std::optional<std::string> stored = m_prefs.read(storageKey);
    if (!stored)
        return {createDefault(m_clock), std::nullopt};
    const auto text = std::make_shared<const std::string>(std::move(*stored));
    try {
        return {WorkspaceStore::fromJsonText(text, m_clock), std::nullopt};
    } catch (const json::FormatError &e) {
        // The default workspace takes over, as on a first start, but the unreadable text is
        // copied aside first: the next save would otherwise overwrite the only copy.
        return {createDefault(m_clock), backUpUnreadable(*text, e)};
    }
}

std::optional<UnreadableDocument> StorageService::backUpUnreadable(const std::string &text,
                                                                   json::FormatError error)
{
    const DateTimeFields t = toFields(m_clock.now());
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month, t.day,
                  t.hour, t.minute, t.second);
    const std::string base = std::string("kivora_workspace-unreadable-") + stamp;

    UnreadableDocument result{std::move(error), {}, {}};
    // Two failures in the same second must not overwrite the first copy.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string name = base;
        if (attempt > 1)
            name += '-' + std::to_string(attempt);
        name += ".json";
        const std::filesystem::path path = m_backupDirectory / name;
        const int failure = writeNewPrivateFile(path, text);
        if (failure == 0) {
            result.backupPath = path.string();
            result.backupError.reset();
            return result;
        }
        result.backupError = FileError(FileOperation::write, path.string(), failure);
        if (failure != EEXIST)
            break;
    }
    return result;
}

void StorageService::saveWorkspace(WorkspaceStore &store, SaveDone done)
{
    ensureOpen();
    store.lastSyncedAt = m_clock.now();
    Scheduler &scheduler = m_scheduler;
    auto report = [&scheduler, done = std::move(done)](std::optional<StorageError> error) {
        scheduler.post([done, error = std::move(error)] { done(error); });
    };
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
    if (documentBytes > limit)
        throw StorageError(StorageErrorKind::tooBig, {},
                           "the workspace takes " + std::to_string(documentBytes) +
                               " bytes, more than the " + std::to_string(limit) +
                               " the store can hold");
}

void StorageService::waitForWrites()
{
    m_writer.waitUntilIdle();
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
        store.blocks.insertOrAssign(block.id, RawBlock{block.toJsonText()});
    }

    store.rootPageIds = {welcome.id, project.id};
    for (PageRecord *page : {&welcome, &project, &note}) {
        std::string id = page->id;
        store.pages.insertOrAssign(std::move(id), std::move(*page));
    }
    return store;
}

} // namespace kivora
