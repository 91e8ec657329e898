/*
 * Hands a workspace store already in memory to a provider, and disposes of that provider on
 * destruction.
 */
#include "offline_controller.h"

namespace kivora::cli {

OfflineController::OfflineController(WorkspaceStore store, const Clock &clock)
    : m_provider(std::make_unique<WorkspaceProvider>(
          WorkspaceProvider::Services{m_preferences, clock, m_scheduler, {}}))
{
    LoadResult loaded;
    loaded.store = std::move(store);
    m_provider->initialize(PreloadedWorkspace{std::move(loaded), nullptr});
}

OfflineController::~OfflineController()
{
    // Members are destroyed after this body, so the preferences and scheduler still exist here.
    m_provider->dispose();
}

} // namespace kivora::cli
