#pragma once

#include <QObject>

#include <cstdint>

namespace kivora {
class WorkspaceProvider;
}

// The controller seen from Qt. The controller may notify many times while one user action runs;
// views only need to re-sync once, so the notifications of one event-loop turn fold into a
// single `changed()`, emitted on the next turn, as a frame would.
class ControllerBridge final : public QObject {
    Q_OBJECT
public:
    explicit ControllerBridge(kivora::WorkspaceProvider &provider, QObject *parent = nullptr);
    ~ControllerBridge() override;

    kivora::WorkspaceProvider &provider() const { return m_provider; }

signals:
    void changed();

private:
    void onNotified();

    kivora::WorkspaceProvider &m_provider;
    std::uint64_t m_listenerId = 0; // WorkspaceProvider::ListenerId
    bool m_emissionQueued = false;
};
