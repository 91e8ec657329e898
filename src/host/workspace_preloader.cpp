#include "workspace_preloader.h"

#include <utility>

WorkspacePreloader::WorkspacePreloader(kivora::WorkspaceProvider::Services services)
{
    std::promise<kivora::PreloadedWorkspace> result;
    m_result = result.get_future();
    m_worker =
        std::jthread([this, services = std::move(services), result = std::move(result)]() mutable {
            // preload() never throws: a failure is part of what it hands back.
            result.set_value(kivora::WorkspaceProvider::preload(services));
            QMetaObject::invokeMethod(
                &m_context, [this] { onFinished(); }, Qt::QueuedConnection);
        });
}

bool WorkspacePreloader::waitFor(std::chrono::milliseconds budget) const
{
    return m_result.wait_for(budget) == std::future_status::ready;
}

kivora::PreloadedWorkspace WorkspacePreloader::take()
{
    return m_result.get();
}

void WorkspacePreloader::whenFinished(std::function<void()> done)
{
    m_done = std::move(done);
    if (m_finished)
        onFinished();
}

void WorkspacePreloader::onFinished()
{
    m_finished = true;
    if (auto done = std::exchange(m_done, {}))
        done();
}
