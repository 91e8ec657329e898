#pragma once

#include <QMainWindow>

class KivoraApp;

namespace kivora {
class WorkspaceProvider;
}

// The one window of the program. It hosts the root view and starts the workspace loading once
// the loader is on screen, so a slow start shows progress instead of an empty frame.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(kivora::WorkspaceProvider &provider, QWidget *parent = nullptr);

    KivoraApp *rootView() const { return m_rootView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KivoraApp *m_rootView = nullptr;
};
