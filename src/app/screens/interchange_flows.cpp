#include "screens/interchange_flows.h"

#include "controller_bridge.h"
#include "markdown/markdown_folder.h"
#include "providers/workspace_provider.h"
#include "services/file_io.h"
#include "theme/theme_state.h"
#include "utils/background_task.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "widgets/common/question_dialog.h"
#include "widgets/common/toast.h"

#include <QLocale>
#include <QPointer>
#include <QStringList>

#include <filesystem>
#include <memory>

namespace {

using namespace std::chrono_literals;

// As the JSON flows: errors carry a path or a reason worth reading and stay longer.
constexpr auto errorToastDuration = 6s;
// The progress toast stays until the outcome replaces it; this only bounds a writer that hangs.
constexpr auto progressToastDuration = 60s;
// How often the progress toast reads how far the writing has come.
constexpr auto progressInterval = 100ms;

bool onScreen(const QPointer<QWidget> &window)
{
    return window && window->isVisible();
}

void showError(QWidget *window, const ThemeState &theme, const QString &title,
               const QString &message)
{
    showTopRightToast(window, theme, ToastType::error, title, message, errorToastDuration);
}

void showSaved(QWidget *window, const ThemeState &theme, const std::string &path)
{
    showTopRightToast(window, theme, ToastType::success, QStringLiteral("저장 완료"),
                      QStringLiteral("저장됐습니다: ") + toQString(path));
}

QString count(std::size_t n)
{
    return QLocale(QLocale::Korean).toString(qulonglong(n));
}

// Runs an export that asks with the save dialog and writes at once: the toast tells either way.
template <class Export> void exportFile(QWidget *window, const ThemeState &theme, Export &&write)
{
    // The native dialog runs its own event loop: the window may be gone when it returns.
    const QPointer<QWidget> guard(window);
    try {
        const std::optional<std::string> path = write();
        if (path && onScreen(guard))
            showSaved(guard, theme, *path);
    } catch (const std::exception &e) {
        if (onScreen(guard))
            showError(guard, theme, QStringLiteral("저장 실패"), errorText(e));
    }
}

// Reads the whole file at `path` on another thread and hands its text to `use` on the UI
// thread; what either throws becomes the error toast "가져오기 실패".
template <class Use>
void readThenImport(QWidget *window, kivora::WorkspaceProvider &provider, const ThemeState &theme,
                    const std::string &path, Use use)
{
    const QPointer<QWidget> guard(window);
    runInBackground<std::string>(
        window, provider.services().scheduler, [path] { return kivora::readTextFile(path); },
        [guard, &theme, use = std::move(use)](std::optional<std::string> text,
                                              std::exception_ptr error) {
            try {
                if (!text)
                    std::rethrow_exception(error);
                use(*text);
            } catch (const std::exception &e) {
                if (onScreen(guard))
                    showError(guard, theme, QStringLiteral("가져오기 실패"), errorText(e));
            }
        });
}

// "일정 12개를 가져왔습니다. 이미 있는 일정 3개는 넣지 않았습니다."
QString calendarImportText(const kivora::WorkspaceProvider::CalendarImport &imported)
{
    QString text = imported.added > 0
                       ? QStringLiteral("일정 %1개를 가져왔습니다.").arg(count(imported.added))
                       : QStringLiteral("새로 가져온 일정이 없습니다.");
    QStringList notAdded;
    if (imported.duplicates > 0)
        notAdded << QStringLiteral("이미 있는 일정 %1개").arg(count(imported.duplicates));
    if (imported.eventsWithoutStart > 0)
        notAdded << QStringLiteral("시작 날짜를 읽을 수 없는 일정 %1개")
                        .arg(count(imported.eventsWithoutStart));
    if (imported.occurrencesLeftOut > 0)
        notAdded << QStringLiteral("반복 횟수가 너무 많아 넘친 일정 %1개")
                        .arg(count(imported.occurrencesLeftOut));
    if (!notAdded.isEmpty())
        text += QStringLiteral(" %1는 넣지 않았습니다.").arg(notAdded.join(QStringLiteral(", ")));
    return text;
}

// Shows how far a folder export has come once it has taken longer than `after`, and goes on
// following it until the task is done. Time comes from the controller's scheduler.
class FolderProgress final : public std::enable_shared_from_this<FolderProgress> {
public:
    FolderProgress(QWidget *window, const ThemeState &theme, kivora::Scheduler &scheduler)
        : m_window(window), m_theme(theme), m_scheduler(scheduler)
    {
    }

    // Shared with the writing thread, which touches nothing else of this.
    const std::shared_ptr<kivora::MarkdownFolderProgress> counts =
        std::make_shared<kivora::MarkdownFolderProgress>();

    void start(std::chrono::milliseconds after) { schedule(after); }
    // The outcome is in: no more ticks, and the progress toast is left for the outcome's own
    // toast to replace.
    void finish()
    {
        m_finished = true;
        m_scheduler.cancel(m_timer);
    }

private:
    void schedule(std::chrono::milliseconds delay)
    {
        m_timer = m_scheduler.startOneShot(delay, [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->tick();
        });
    }

    void tick()
    {
        if (m_finished || !onScreen(m_window))
            return;
        const QString message =
            QStringLiteral("페이지 %1 / %2")
                .arg(count(counts->written.load()), count(counts->total.load()));
        if (m_toast && TopRightToast::current() == m_toast)
            m_toast->setMessage(message);
        else if (!m_toast) {
            showTopRightToast(m_window, m_theme, ToastType::progress,
                              QStringLiteral("Markdown으로 내보내는 중"), message,
                              progressToastDuration);
            m_toast = TopRightToast::current();
        }
        schedule(progressInterval);
    }

    QPointer<QWidget> m_window;
    const ThemeState &m_theme;
    kivora::Scheduler &m_scheduler;
    kivora::Scheduler::TimerId m_timer = 0;
    QPointer<TopRightToast> m_toast;
    bool m_finished = false;
};

} // namespace

void exportPageAsMarkdown(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                          const std::string &pageId)
{
    exportFile(window, theme, [&] { return bridge.provider().exportPageToMarkdownFile(pageId); });
}

namespace {

// How many of the files the folder export would write stand there already.
std::size_t filesToReplace(const kivora::WorkspaceStore &store,
                           const std::filesystem::path &directory)
{
    const kivora::MarkdownFolderPlan plan = kivora::planMarkdownFolder(store);
    std::size_t found = 0;
    for (const std::string &id : plan.pageIds) {
        std::error_code error;
        if (std::filesystem::exists(directory / plan.fileOf.at(id), error))
            ++found;
    }
    return found;
}

void writeFolder(QWidget *window, kivora::WorkspaceProvider &provider, const ThemeState &theme,
                 std::shared_ptr<const kivora::WorkspaceStore> store, const std::string &folder,
                 std::chrono::milliseconds progressAfter)
{
    const QPointer<QWidget> guard(window);
    auto progress = std::make_shared<FolderProgress>(window, theme, provider.services().scheduler);
    progress->start(progressAfter);
    runInBackground<std::size_t>(
        window, provider.services().scheduler,
        [store, counts = progress->counts, directory = std::filesystem::path(folder)] {
            return kivora::writeMarkdownFolder(*store, directory, kivora::SqlDbType::postgresql,
                                               counts.get());
        },
        [guard, &theme, progress, folder](std::optional<std::size_t> written,
                                          std::exception_ptr error) {
            progress->finish();
            if (!onScreen(guard))
                return;
            if (written) {
                showTopRightToast(guard, theme, ToastType::success, QStringLiteral("저장 완료"),
                                  QStringLiteral("페이지 %1개를 저장했습니다: %2")
                                      .arg(count(*written), toQString(folder)));
                return;
            }
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                // The files written before the failure stay: each is whole, and the export can
                // be made again.
                showError(guard, theme, QStringLiteral("저장 실패"), errorText(e));
            }
        });
}

} // namespace

void exportWorkspaceAsMarkdown(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                               std::chrono::milliseconds progressAfter)
{
    kivora::WorkspaceProvider &provider = bridge.provider();
    const QPointer<QWidget> guard(window);
    const std::optional<std::string> folder = provider.chooseMarkdownFolder();
    if (!folder || !onScreen(guard))
        return;
    // The copy is all the window waits for; converting and writing every page read it alone.
    auto store = std::make_shared<const kivora::WorkspaceStore>(provider.snapshot());
    // A folder may hold the user's own files under the names pages get: none is replaced
    // unasked.
    const std::size_t existing = filesToReplace(*store, *folder);
    if (existing == 0)
        return writeFolder(window, provider, theme, store, *folder, progressAfter);
    askQuestion(window, theme,
                {"markdownReplace",
                 QStringLiteral("파일 바꾸기"),
                 QStringLiteral("선택한 폴더에 이름이 같은 파일이 %1개 있습니다.\n"
                                "내보내면 그 파일들이 페이지의 내용으로 바뀝니다.")
                     .arg(count(existing)),
                 {{QStringLiteral("취소"), "markdownReplaceCancel"},
                  {QStringLiteral("바꾸기"), "markdownReplaceAccept", &AppColors::accent}},
                 0},
                [guard, &provider, &theme, store, folder = *folder, progressAfter](int answer) {
                    if (answer == 1 && onScreen(guard))
                        writeFolder(guard, provider, theme, store, folder, progressAfter);
                });
}

void importMarkdownPage(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    kivora::WorkspaceProvider &provider = bridge.provider();
    const QPointer<QWidget> guard(window);
    const std::optional<std::string> path = provider.chooseMarkdownFile();
    if (!path || !onScreen(guard))
        return;
    readThenImport(window, provider, theme, *path,
                   [guard, &provider, &theme, path = *path](const std::string &text) {
                       kivora::MarkdownDocument document = provider.markdownDocument(text, path);
                       const std::string title = document.title.value_or("");
                       provider.importMarkdownPage(title, document.blocks);
                       if (onScreen(guard))
                           showTopRightToast(guard, theme, ToastType::success,
                                             QStringLiteral("가져오기 완료"),
                                             QStringLiteral("페이지를 만들었습니다: ") +
                                                 (title.empty() ? QStringLiteral("제목 없음")
                                                                : toShownTitle(title)));
                   });
}

void exportCalendar(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    exportFile(window, theme, [&] { return bridge.provider().exportCalendarToIcsFile(); });
}

void importCalendar(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    const QPointer<QWidget> guard(window);
    const std::optional<std::string> path = bridge.provider().chooseIcsFile();
    if (path && onScreen(guard))
        importCalendarFile(guard, bridge, theme, *path);
}

void importCalendarFile(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                        const std::string &path)
{
    kivora::WorkspaceProvider &provider = bridge.provider();
    const QPointer<QWidget> guard(window);
    readThenImport(
        window, provider, theme, path, [guard, &provider, &theme](const std::string &text) {
            // A file that is no calendar throws before anything is added.
            const auto imported = provider.importCalendarSchedules(text);
            if (onScreen(guard))
                showTopRightToast(guard, theme, ToastType::success, QStringLiteral("가져오기 완료"),
                                  calendarImportText(imported), 4s);
        });
}
