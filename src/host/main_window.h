#pragma once

#include <QMainWindow>

class KivoraApp;

namespace kivora {
class WorkspaceProvider;
}

// The one window of the program; it hosts the root view.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(kivora::WorkspaceProvider &provider, QWidget *parent = nullptr);

    KivoraApp *rootView() const { return m_rootView; }

private:
    KivoraApp *m_rootView = nullptr;
};
