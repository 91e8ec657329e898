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

protected:
    // Closing waits until nothing unsaved is lost, or the user chose to lose it.
    void closeEvent(QCloseEvent *event) override;

private:
    KivoraApp *m_rootView = nullptr;
    bool m_mayClose = false;
};
