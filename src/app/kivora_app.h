#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <thread>

class ControllerBridge;
class DesktopScheme;
class LoaderView;
class MainScreen;
class QStackedWidget;
class ThemeState;

namespace kivora {
class WorkspaceProvider;
struct PreloadedWorkspace;
} // namespace kivora

// The root view: the loader while the workspace opens, then the main screen. It chooses the look
// from the stored setting or the desktop and moves the whole window to it when either changes.
class KivoraApp final : public QWidget {
    Q_OBJECT
public:
    explicit KivoraApp(kivora::WorkspaceProvider &provider, QWidget *parent = nullptr);

    // Reads the workspace and shows it; or shows what `preloaded` holds, read on another thread.
    // Only the first call does anything.
    void start();
    void start(kivora::PreloadedWorkspace preloaded);

    // The window asks to close: `closeNow` runs once nothing is lost by it (see closeWhenSafe),
    // at once while the workspace is still being opened.
    void requestClose(std::function<void()> closeNow);

    ThemeState &theme() const { return *m_theme; }
    ControllerBridge &bridge() const { return *m_bridge; }
    MainScreen *mainScreen() const { return m_mainScreen; }

protected:
    // Tells the controller when the main screen's first frame is painted.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startWith(std::optional<kivora::PreloadedWorkspace> preloaded);
    // Reads the store again after a moment, on another thread, and shows what it gives.
    void readAgainSoon();
    void sync();
    void applyLook();
    void applyPalette();

    kivora::WorkspaceProvider &m_provider;
    ControllerBridge *m_bridge = nullptr;
    ThemeState *m_theme = nullptr;
    DesktopScheme *m_desktop = nullptr;
    bool m_started = false;
    bool m_lookChosen = false;
    // Why start() failed outside the controller's own error reporting.
    std::optional<QString> m_startError;

    QStackedWidget *m_stack = nullptr;
    LoaderView *m_loaderView = nullptr;
    QWidget *m_workspaceView = nullptr;
    MainScreen *m_mainScreen = nullptr; // created once the workspace has loaded

    static constexpr int readAgainDelay = 1000; // ms
    bool m_readingAgain = false;
    // Last, so it is joined before the rest of the view goes.
    std::jthread m_reader;
};
