#include "workspace_preloader.h"

#include "providers/workspace_provider.h"

WorkspacePreloader::WorkspacePreloader(kivora::WorkspaceProvider &provider, QObject *parent)
    : QObject(parent)
{
    std::promise<void> done;
    m_done = done.get_future();
    m_worker = std::thread([this, &provider, done = std::move(done)]() mutable {
        provider.preload(); // a failure becomes the controller's load error
        done.set_value();
        QMetaObject::invokeMethod(this, &WorkspacePreloader::finished, Qt::QueuedConnection);
    });
}

WorkspacePreloader::~WorkspacePreloader()
{
    m_worker.join();
}

bool WorkspacePreloader::waitFor(std::chrono::milliseconds budget) const
{
    return m_done.wait_for(budget) == std::future_status::ready;
}
