#pragma once

#include "providers/workspace_provider.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

// Reads the stored workspace on a worker thread while the window is being built, so a large
// workspace and Qt's own start overlap. The worker shares nothing with the window: it reads
// through its own copy of the services and hands back what it read, which `take()` gives to the
// controller's initialize().
class WorkspacePreloader final {
public:
    // Create on the UI thread: that is where `whenFinished` callbacks run.
    explicit WorkspacePreloader(kivora::WorkspaceProvider::Services services);

    // True when the read has ended within `budget`.
    bool waitFor(std::chrono::milliseconds budget) const;
    // What was read; waits for the read to end. Only once.
    kivora::PreloadedWorkspace take();
    // Runs `done` on the UI thread once the read has ended, from the event loop: at once when
    // the event loop has already heard of the end.
    void whenFinished(std::function<void()> done);

private:
    void onFinished();

    std::future<kivora::PreloadedWorkspace> m_result;
    QObject m_context; // receives the worker's notice on the UI thread
    bool m_finished = false;
    std::function<void()> m_done;
    // Last, so it is joined before anything it uses goes away.
    std::jthread m_worker;
};
