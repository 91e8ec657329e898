#pragma once

#include "theme/app_theme.h"

#include <QString>
#include <QWidget>

#include <optional>

class ControllerBridge;
class LoaderView;
class QLabel;
class QListWidget;
class QStackedWidget;

namespace kivora {
class WorkspaceProvider;
}

// The root view: the loader while the workspace opens, then the workspace itself. It holds no
// state of its own beyond what it last showed; every change of the controller re-syncs it.
class KivoraApp final : public QWidget {
    Q_OBJECT
public:
    explicit KivoraApp(kivora::WorkspaceProvider &provider, QWidget *parent = nullptr);

    // Loads the workspace. Call after the first frame, so the loader is seen meanwhile; only the
    // first call does anything.
    void start();

private:
    QWidget *createWorkspaceView();
    void sync();
    void syncPages();
    void syncNotice();
    void applyLook();

    kivora::WorkspaceProvider &m_provider;
    ControllerBridge *m_bridge = nullptr;
    bool m_started = false;
    // Why start() failed outside the controller's own error reporting.
    std::optional<QString> m_startError;

    QStackedWidget *m_stack = nullptr;
    LoaderView *m_loaderView = nullptr;
    Look m_look = Look::light;
    QWidget *m_workspaceView = nullptr;
    QLabel *m_workspaceName = nullptr;
    QLabel *m_notice = nullptr;
    QListWidget *m_pageList = nullptr;
};
