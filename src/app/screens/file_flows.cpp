#include "screens/file_flows.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/background_task.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "widgets/common/composing_field.h"
#include "widgets/common/question_dialog.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/toast.h"

#include <QPointer>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Errors carry a path or a reason worth reading; they stay longer than a confirmation.
constexpr auto errorToastDuration = 6s;

bool onScreen(const QPointer<QWidget> &window)
{
    return window && window->isVisible();
}

void showError(QWidget *window, const ThemeState &theme, const QString &title,
               const QString &message)
{
    showTopRightToast(window, theme, ToastType::error, title, message, errorToastDuration);
}

// Asks "데이터 불러오기"; `onYes` runs only when the user chose "불러오기".
void askToLoad(QWidget *window, const ThemeState &theme, std::function<void()> onYes)
{
    // Replacing everything is the risky answer: the keyboard starts on "취소".
    askQuestion(window, theme,
                {"loadConfirm",
                 QStringLiteral("데이터 불러오기"),
                 QStringLiteral("현재 워크스페이스의 모든 데이터가 대체됩니다.\n계속하시겠습니까?"),
                 {{QStringLiteral("취소"), "loadConfirmCancel"},
                  {QStringLiteral("불러오기"), "loadConfirmAccept", &AppColors::accent}},
                 0},
                [onYes = std::move(onYes)](int answer) {
                    if (answer == 1)
                        onYes();
                });
}

// Work that the last run could not save waits in a file of its own: the user decides whether it
// takes the place of what is stored. The file stays either way.
void offerRecoveryCopy(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                       const std::string &path)
{
    const QPointer<QWidget> guard(window);
    askQuestion(window, theme,
                {"recoveryOffer",
                 QStringLiteral("저장하지 못한 작업이 있습니다"),
                 QStringLiteral("지난번 종료 때 저장하지 못한 변경 내용이 파일로 남아 있습니다:\n"
                                "%1\n\n불러오면 지금의 워크스페이스가 그 내용으로 바뀝니다.")
                     .arg(toQString(path)),
                 {{QStringLiteral("나중에"), "recoveryOfferLater"},
                  {QStringLiteral("불러오기"), "recoveryOfferLoad", &AppColors::accent}},
                 0},
                [guard, &bridge, &theme, path](int answer) {
                    if (answer == 1 && guard)
                        loadWorkspaceFile(guard, bridge, theme, path);
                });
}

} // namespace

bool exportWorkspace(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    // The native dialog runs its own event loop: the window may be gone when it returns.
    const QPointer<QWidget> guard(window);
    try {
        const std::optional<std::string> path = bridge.provider().exportToJsonFile();
        if (path && onScreen(guard))
            showTopRightToast(guard, theme, ToastType::success, QStringLiteral("저장 완료"),
                              QStringLiteral("저장됐습니다: ") + toQString(*path));
        return path.has_value();
    } catch (const std::exception &e) {
        if (onScreen(guard))
            showError(guard, theme, QStringLiteral("저장 실패"), errorText(e));
        return false;
    }
}

void importWorkspace(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    if (!window)
        return;
    const QPointer<QWidget> guard(window);
    askToLoad(window, theme, [guard, &bridge, &theme] {
        if (!onScreen(guard))
            return;
        if (const std::optional<std::string> path = bridge.provider().chooseWorkspaceFile())
            loadWorkspaceFile(guard, bridge, theme, *path);
    });
}

void loadWorkspaceFile(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                       const std::string &path)
{
    const QPointer<QWidget> guard(window);
    kivora::WorkspaceProvider &provider = bridge.provider();
    // Read and checked on another thread: a large file takes seconds, and the window stays
    // responsive meanwhile. The workspace is replaced only once the whole file is good.
    runInBackground<kivora::WorkspaceStore>(
        window, provider.services().scheduler,
        [&provider, path] { return provider.readWorkspaceFile(path); },
        [guard, &provider, &theme](std::optional<kivora::WorkspaceStore> read,
                                   std::exception_ptr error) {
            if (read) {
                provider.replaceWorkspace(std::move(*read));
                if (onScreen(guard))
                    showTopRightToast(guard, theme, ToastType::success,
                                      QStringLiteral("불러오기 완료"),
                                      QStringLiteral("데이터를 불러왔습니다"), 2s);
                return;
            }
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                // Not a workspace, unreadable, or too large to be stored: nothing was changed.
                if (onScreen(guard))
                    showError(guard, theme, QStringLiteral("불러오기 실패"), errorText(e));
            }
        });
}

void reportDataProblems(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    if (!window)
        return;
    kivora::WorkspaceProvider &provider = bridge.provider();
    // The stored document may also turn out unreadable a moment after the start, when the
    // blocks the first screen did not show are read.
    const auto reportUnreadable = [window, &provider, &theme] {
        const auto &unreadable = provider.unreadableDocument();
        if (!unreadable)
            return false;
        const QString message =
            unreadable->backupPath.empty()
                ? QStringLiteral("저장된 데이터를 읽을 수 없었고 백업하지도 못했습니다: ") +
                      (unreadable->backupError ? errorText(*unreadable->backupError) : QString())
                : QStringLiteral("저장된 데이터를 읽을 수 없어 백업했습니다: ") +
                      toQString(unreadable->backupPath);
        showError(window, theme, QStringLiteral("불러오기 실패"), message);
        return true;
    };
    auto unreadableReported = std::make_shared<bool>(reportUnreadable());
    if (const std::optional<std::string> &copy = provider.recoveryCopy())
        offerRecoveryCopy(window, bridge, theme, *copy);

    // A failed save is tried again and again; one toast per run of failures is enough.
    auto reported = std::make_shared<std::optional<kivora::StorageErrorKind>>();
    QObject::connect(
        &bridge, &ControllerBridge::changed, window,
        [window, &provider, &theme, reported, unreadableReported,
         reportUnreadable](const kivora::WorkspaceChanges &changes) {
            if (changes.has(kivora::WorkspaceChanges::store) && !*unreadableReported)
                *unreadableReported = reportUnreadable();
            if (!changes.has(kivora::WorkspaceChanges::saveState))
                return;
            const std::optional<kivora::StorageError> &error = provider.lastSaveError();
            // Another kind of failure (the lock went, the disk filled) is news again.
            if (error && (!*reported || **reported != error->kind()) && window->isVisible())
                showError(window, theme, QStringLiteral("저장 실패"), errorText(*error));
            *reported = error ? std::optional(error->kind()) : std::nullopt;
        });
}

namespace {

// Closing while the store refuses the work: the question shows as soon as a try fails (at once
// when the last save had failed), every try runs on the storage writer's thread while the window
// stays live, and the dialog says how the latest one went. A try that works closes the window,
// whatever the dialog shows at the time.
class QuitFlow final : public QObject {
public:
    QuitFlow(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
             std::function<void()> closeNow)
        : QObject(window), m_window(window), m_bridge(bridge), m_theme(theme),
          m_closeNow(std::move(closeNow))
    {
        setObjectName(QStringLiteral("quitFlow"));
        // A syllable still being composed is work too.
        commitFocusedComposition();
        const bool failedBefore = m_bridge.provider().lastSaveError().has_value();
        tryToSave();
        if (failedBefore)
            ask();
    }

private:
    enum Answer { quitWithoutSaving, saveElsewhere, tryAgain };

    QString sentence() const
    {
        return (m_trying ? QStringLiteral("다시 저장하는 중…") : errorText(*m_error)) +
               QStringLiteral("\n\n저장하지 않고 종료하면 마지막 변경 내용이 사라집니다.");
    }

    void tryToSave()
    {
        if (m_trying)
            return;
        m_trying = true;
        if (m_dialog)
            setQuestionText(m_dialog, sentence());
        m_bridge.provider().saveForQuit(
            [self = QPointer<QuitFlow>(this)](std::optional<kivora::StorageError> error) {
                if (self)
                    self->tried(std::move(error));
            });
    }

    void tried(std::optional<kivora::StorageError> error)
    {
        m_trying = false;
        if (!error)
            return close();
        m_error = std::move(error);
        if (m_dialog)
            setQuestionText(m_dialog, sentence());
        else
            ask();
    }

    void ask()
    {
        m_dialog = askQuestion(
            m_window, m_theme,
            {"quitUnsaved",
             QStringLiteral("변경 내용을 저장하지 못했습니다"),
             sentence(),
             {{QStringLiteral("저장하지 않고 종료"), "quitWithoutSaving"},
              {QStringLiteral("다른 곳에 저장…"), "quitSaveElsewhere"},
              {QStringLiteral("다시 시도"), "quitTryAgain", &AppColors::accent, nullptr, true}},
             tryAgain},
            [self = QPointer<QuitFlow>(this)](int answer) {
                if (self && !self->m_closing)
                    self->answered(answer);
            });
    }

    void answered(int answer)
    {
        switch (answer) {
        case quitWithoutSaving:
            // A write still waiting for another program's lock need not hold the end up.
            m_bridge.provider().stopWaitingForTheStore();
            return close();
        case saveElsewhere:
            // With the work in a file of their own, the user may go; a cancelled or failed
            // export asks again.
            if (exportWorkspace(m_window, m_bridge, m_theme))
                return close();
            return ask();
        case tryAgain:
            return tryToSave();
        default:
            deleteLater(); // dismissed: the window stays, and a try under way just saves
        }
    }

    void close()
    {
        m_closing = true;
        if (m_dialog)
            m_dialog->done(0);
        deleteLater();
        m_closeNow();
    }

    QWidget *m_window;
    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    std::function<void()> m_closeNow;
    QPointer<ThemedDialog> m_dialog;
    std::optional<kivora::StorageError> m_error;
    bool m_trying = false;
    bool m_closing = false;
};

} // namespace

void closeWhenSafe(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                   std::function<void()> closeNow)
{
    // A second request while the first waits for the store or the user changes nothing.
    if (window->findChild<QObject *>(QStringLiteral("quitFlow"), Qt::FindDirectChildrenOnly))
        return;
    new QuitFlow(window, bridge, theme, std::move(closeNow));
}
