#pragma once

#include <QObject>

#include <chrono>
#include <future>
#include <thread>

namespace kivora {
class WorkspaceProvider;
}

// Reads the stored workspace on a worker thread while the window is being built, so a large
// workspace and Qt's own start overlap. `finished()` arrives on the UI thread; after it, or after
// `waitFor` said yes, the controller's initialize() only applies what was read.
class WorkspacePreloader final : public QObject {
    Q_OBJECT
public:
    explicit WorkspacePreloader(kivora::WorkspaceProvider &provider, QObject *parent = nullptr);
    ~WorkspacePreloader() override;

    // True when the read has ended within `budget`.
    bool waitFor(std::chrono::milliseconds budget) const;

signals:
    void finished();

private:
    std::future<void> m_done;
    std::thread m_worker;
};
