/*
 * Starts the read on construction; its end reaches onFinished(), which fills `m_read` for take()
 * and runs the callback whenFinished() left in `m_done`.
 */
#include "workspace_preloader.h"

#include <utility>

WorkspacePreloader::WorkspacePreloader(kivora::WorkspaceProvider::Services services)
{
    // Bound first, as the capture below moves `services` and argument evaluation order is
    // unspecified.
    kivora::Scheduler &scheduler = services.scheduler;
    m_task = std::make_unique<kivora::Task<kivora::PreloadedWorkspace>>(
        scheduler,
        // preload() never throws: a failure is part of what it hands back.
        [services = std::move(services)] { return kivora::WorkspaceProvider::preload(services); },
        [this](std::optional<kivora::PreloadedWorkspace> read, std::exception_ptr) {
            onFinished(std::move(read));
        });
}

bool WorkspacePreloader::waitFor(std::chrono::milliseconds budget) const
{
    return m_task->waitFor(budget);
}

kivora::PreloadedWorkspace WorkspacePreloader::take()
{
    // Only onFinished() fills `m_read`, so it must have run before the dereference below.
    m_task->finishNow();
    return std::move(*std::exchange(m_read, std::nullopt));
}

void WorkspacePreloader::whenFinished(std::function<void()> done)
{
    m_done = std::move(done);
    if (m_read)
        std::exchange(m_done, {})();
}

void WorkspacePreloader::onFinished(std::optional<kivora::PreloadedWorkspace> read)
{
    // Stored before `done` runs, so that the callback can already call take().
    m_read = std::move(read);
    if (auto done = std::exchange(m_done, {}))
        done();
}
