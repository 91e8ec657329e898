#include "main_window.h"

#include "kivora_app.h"

MainWindow::MainWindow(kivora::WorkspaceProvider &provider, QWidget *parent)
    : QMainWindow(parent), m_rootView(new KivoraApp(provider, this))
{
    setWindowTitle(QStringLiteral("Kivora"));
    resize(1280, 800);
    setMinimumSize(800, 560);
    setCentralWidget(m_rootView);
}
