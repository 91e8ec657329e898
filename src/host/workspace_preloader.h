#pragma once

#include "providers/workspace_provider.h"
#include "services/task.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Reads the stored workspace on a worker thread while the window is being built, so a large
// workspace and Qt's own start overlap. The worker shares nothing with the window: it reads
// through its own copy of the services and hands back what it read, which `take()` gives to the
// controller's initialize().
class WorkspacePreloader final {
public:
    // Create on the UI thread, after the services' scheduler: that is where the read's end is
    // told.
    explicit WorkspacePreloader(kivora::WorkspaceProvider::Services services);

    // True when the read has ended within `budget`.
    bool waitFor(std::chrono::milliseconds budget) const;
    // What was read; waits for the read to end. Only once.
    kivora::PreloadedWorkspace take();
    // Runs `done` on the UI thread once the read has ended, from the event loop: at once when
    // the event loop has already heard of the end.
    void whenFinished(std::function<void()> done);

private:
    void onFinished(std::optional<kivora::PreloadedWorkspace> read);

    std::optional<kivora::PreloadedWorkspace> m_read;
    std::function<void()> m_done;
    // Last, so it is dropped, its thread joined, before anything it uses goes away.
    std::unique_ptr<kivora::Task<kivora::PreloadedWorkspace>> m_task;
};
