#include "main_window.h"

#include "kivora_app.h"

#include <QEvent>
#include <QTimer>

namespace {

// A window that is never painted (started minimised, say) must still load its workspace.
constexpr auto startWithoutFrameAfter = std::chrono::milliseconds(500);

} // namespace

MainWindow::MainWindow(kivora::WorkspaceProvider &provider, QWidget *parent)
    : QMainWindow(parent), m_rootView(new KivoraApp(provider, this))
{
    setWindowTitle(QStringLiteral("Kivora"));
    resize(1280, 800);
    setMinimumSize(800, 560);
    setCentralWidget(m_rootView);

    m_rootView->installEventFilter(this);
    QTimer::singleShot(startWithoutFrameAfter, m_rootView, &KivoraApp::start);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rootView && event->type() == QEvent::Paint) {
        // Loading blocks the event loop for now; start it on the next turn, after this frame
        // has reached the screen.
        m_rootView->removeEventFilter(this);
        QTimer::singleShot(0, m_rootView, &KivoraApp::start);
    }
    return QMainWindow::eventFilter(watched, event);
}
