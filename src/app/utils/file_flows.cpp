/*
 * Runs the user's save and load of a whole workspace, tells in a toast how each ended, and reports
 * trouble with the stored data. The work is done by the bridge's provider; in the save and load
 * flows, the standard exceptions it throws are caught here and worded by errorText(). Since the
 * window can go while a dialog is open, both flows hold it in a QPointer and test it before each
 * toast.
 */
#include "utils/file_flows.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "utils/toast.h"
#include "widgets/common/confirm_dialog.h"

#include <QPointer>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Errors carry a path or a reason worth reading; they stay longer than a confirmation.
constexpr auto errorToastDuration = 6s;

// False for a destroyed window, because the QPointer has turned null by then, and also for one
// that is merely hidden.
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
    askToConfirm(
        window, theme,
        {QStringLiteral("loadConfirm"), QStringLiteral("데이터 불러오기"),
         QStringLiteral("현재 워크스페이스의 모든 데이터가 대체됩니다.\n계속하시겠습니까?"),
         QStringLiteral("불러오기")},
        std::move(onYes));
}

} // namespace

void exportWorkspace(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    // The native dialog runs its own event loop: the window may be gone when it returns.
    const QPointer<QWidget> guard(window);
    try {
        // No path means there is nothing to announce. With a null window the export still runs,
        // but no toast follows.
        const std::optional<std::string> path = bridge.provider().exportToJsonFile();
        if (path && onScreen(guard))
            showTopRightToast(guard, theme, ToastType::success, QStringLiteral("저장 완료"),
                              QStringLiteral("저장됐습니다: ") + toQString(*path));
    } catch (const std::exception &e) {
        if (onScreen(guard))
            showError(guard, theme, QStringLiteral("저장 실패"), errorText(e));
    }
}

void importWorkspace(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    if (!window)
        return;
    const QPointer<QWidget> guard(window);
    // The bridge and the theme are captured by reference, so both must outlive the question; only
    // the window is guarded.
    askToLoad(window, theme, [guard, &bridge, &theme] {
        if (!onScreen(guard))
            return;
        try {
            // The window is tested again because it may have gone during the import; a false
            // result ends without a toast.
            if (bridge.provider().importFromJsonFile() && onScreen(guard))
                showTopRightToast(guard, theme, ToastType::success, QStringLiteral("불러오기 완료"),
                                  QStringLiteral("데이터를 불러왔습니다"), 2s);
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
    if (const auto &unreadable = provider.unreadableDocument()) {
        const QString message =
            unreadable->backupPath.empty()
                ? QStringLiteral("저장된 데이터를 읽을 수 없었고 백업하지도 못했습니다: ") +
                      (unreadable->backupError ? errorText(*unreadable->backupError) : QString())
                : QStringLiteral("저장된 데이터를 읽을 수 없어 백업했습니다: ") +
                      toQString(unreadable->backupPath);
        showError(window, theme, QStringLiteral("불러오기 실패"), message);
    }

    // Auto-saves retry every change; one toast per run of failures is enough.
    auto reported = std::make_shared<std::optional<std::string>>();
    // The window is the context object, so Qt drops this connection when it is destroyed and the
    // lambda's raw pointer is not used afterwards. Each call adds another connection with its own
    // `reported`, so a second call for the same window would double the toasts.
    QObject::connect(
        &bridge, &ControllerBridge::changed, window, [window, &provider, &theme, reported] {
            const std::optional<std::string> &error = provider.lastSaveError();
            // Errors seen as none, A, A, B, none, A give two toasts in a visible window: at the
            // first A and at the last.
            if (error && !*reported && window->isVisible())
                showError(window, theme, QStringLiteral("저장 실패"),
                          QStringLiteral("데이터를 저장하지 못했습니다: ") + toQString(*error));
            *reported = error;
        });
}
