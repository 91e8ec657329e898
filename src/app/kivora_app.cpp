#include "kivora_app.h"

#include "controller_bridge.h"
#include "platform/desktop_scheme.h"
#include "providers/workspace_provider.h"
#include "screens/file_flows.h"
#include "screens/main_screen.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "widgets/loader_view.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

KivoraApp::KivoraApp(kivora::WorkspaceProvider &provider, QWidget *parent)
    : QWidget(parent), m_provider(provider), m_bridge(new ControllerBridge(provider, this)),
      m_theme(new ThemeState(this)), m_desktop(new DesktopScheme(this))
{
    setObjectName(QStringLiteral("kivoraApp"));

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("rootStack"));
    m_loaderView = new LoaderView;
    m_stack->addWidget(m_loaderView);

    m_workspaceView = new QWidget;
    m_workspaceView->setObjectName(QStringLiteral("workspaceView"));
    auto *workspaceLayout = new QVBoxLayout(m_workspaceView);
    workspaceLayout->setContentsMargins(0, 0, 0, 0);
    workspaceLayout->setSpacing(0);
    m_stack->addWidget(m_workspaceView);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connect(m_bridge, &ControllerBridge::changed, this,
            [this](const kivora::WorkspaceChanges &changes) {
                if (changes.hasAny(kivora::WorkspaceChanges::settings))
                    sync();
            });
    connect(m_desktop, &DesktopScheme::changed, this, &KivoraApp::applyLook);
    connect(m_theme, &ThemeState::changed, this, &KivoraApp::applyPalette);
    sync();
}

void KivoraApp::start()
{
    startWith(std::nullopt);
}

void KivoraApp::start(kivora::PreloadedWorkspace preloaded)
{
    startWith(std::move(preloaded));
}

void KivoraApp::startWith(std::optional<kivora::PreloadedWorkspace> preloaded)
{
    if (m_started)
        return;
    m_started = true;
    try {
        m_provider.initialize(std::move(preloaded));
    } catch (const std::exception &e) {
        // The controller reports the failures it expects through loadError(); anything else
        // still has to reach the user rather than leave the loader spinning forever.
        m_startError = errorText(e);
    }
    sync();
}

void KivoraApp::readAgainSoon()
{
    if (m_readingAgain)
        return;
    m_readingAgain = true;
    QTimer::singleShot(readAgainDelay, this, [this] {
        // On another thread: the store waits for the lock before it answers, and the window
        // must stay responsive meanwhile.
        m_reader = std::jthread([this, services = m_provider.services()] {
            auto read = std::make_shared<kivora::PreloadedWorkspace>(
                kivora::WorkspaceProvider::preload(services));
            QMetaObject::invokeMethod(
                this,
                [this, read] {
                    m_readingAgain = false;
                    m_provider.initialize(std::move(*read));
                    sync();
                },
                Qt::QueuedConnection);
        });
    });
}

void KivoraApp::requestClose(std::function<void()> closeNow)
{
    // Nothing has been shown, so nothing can have changed: a close during start-up is honoured.
    if (!m_mainScreen || m_provider.isLoading()) {
        closeNow();
        return;
    }
    closeWhenSafe(window(), *m_bridge, *m_theme, std::move(closeNow));
}

void KivoraApp::sync()
{
    const std::optional<kivora::StorageError> &loadError = m_provider.loadError();
    applyLook();
    if (m_startError || loadError) {
        m_loaderView->setError(QStringLiteral("작업 공간을 열 수 없습니다\n\n%1")
                                   .arg(m_startError ? *m_startError : errorText(*loadError)));
        m_stack->setCurrentWidget(m_loaderView);
        // Another program holding the database lets go of it in the end: read again then.
        if (loadError && loadError->kind() == kivora::StorageErrorKind::busy)
            readAgainSoon();
        return;
    }
    if (m_provider.isLoading()) {
        m_stack->setCurrentWidget(m_loaderView);
        return;
    }
    if (!m_mainScreen) {
        m_mainScreen = new MainScreen(*m_bridge, *m_theme, m_workspaceView);
        m_mainScreen->installEventFilter(this);
        m_workspaceView->layout()->addWidget(m_mainScreen);
        m_stack->setCurrentWidget(m_workspaceView);
        reportDataProblems(window(), *m_bridge, *m_theme);
    }
}

bool KivoraApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainScreen && event->type() == QEvent::Paint) {
        m_mainScreen->removeEventFilter(this);
        // Once this paint round is over: the rest of a large workspace is read after the first
        // frame, not while it is laid out and painted.
        QMetaObject::invokeMethod(
            this, [this] { m_provider.firstScreenShown(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Looked at on every change of the controller and of the desktop; the first look of a run is
// taken at once, every later change is animated.
void KivoraApp::applyLook()
{
    const Look look = lookFor(m_provider.store().settings.theme, m_desktop->prefersDark());
    m_loaderView->setLook(look);
    m_theme->setLook(look, m_lookChosen);
    if (!m_lookChosen) {
        m_lookChosen = true;
        applyPalette();
    }
}

// Standard controls (text fields, menus, scroll bars) take their colours from the palette; it
// follows every step of a change of look.
void KivoraApp::applyPalette()
{
    const AppColors &colors = m_theme->colors();
    setPalette(themedPalette(palette(), colors, colors.windowBackground));
    setAutoFillBackground(true);
}
