/*
 * Shows the root view as the window's central widget and turns a close into a request the view
 * answers, so the window closes only after the view calls back.
 */
#include "main_window.h"

#include "kivora_app.h"

#include <QCloseEvent>
#include <QCoreApplication>

MainWindow::MainWindow(kivora::WorkspaceProvider &provider, QWidget *parent)
    : QMainWindow(parent), m_rootView(new KivoraApp(provider, this))
{
    setWindowTitle(QStringLiteral("Kivora"));
    resize(1280, 800);
    setMinimumSize(800, 560);
    setCentralWidget(m_rootView);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_mayClose) {
        event->accept();
        return;
    }
    event->ignore();
    m_rootView->requestClose([this] {
        // Set before close(), which runs closeEvent again; otherwise that second close would be
        // ignored and requested anew.
        m_mayClose = true;
        close();
        // Queued: a close that comes before the event loop runs would otherwise quit nothing.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
}
