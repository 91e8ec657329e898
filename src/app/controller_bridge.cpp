#include "controller_bridge.h"

#include "providers/workspace_provider.h"

#include <utility>

ControllerBridge::ControllerBridge(kivora::WorkspaceProvider &provider, QObject *parent)
    : QObject(parent), m_provider(provider)
{
    m_listenerId = m_provider.addListener([this] { onNotified(); });
}

ControllerBridge::~ControllerBridge()
{
    // The controller may outlive us (views come and go); it must not call into a dead bridge.
    m_provider.removeListener(m_listenerId);
}

void ControllerBridge::onNotified()
{
    if (m_emissionQueued)
        return;
    m_emissionQueued = true;
    // Queued to ourselves, so a bridge destroyed before the next turn drops the emission.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before emitting: a change made by a slot is a new change and earns its
            // own emission on the following turn.
            m_emissionQueued = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

void ControllerBridge::createPage(kivora::PageType type, std::optional<std::string> parentId)
{
    m_titleToEdit = m_provider.createPage(type, std::move(parentId)).id;
}

std::optional<std::string> ControllerBridge::takeTitleToEdit(const std::string &currentPageId)
{
    if (m_titleToEdit != currentPageId)
        return std::nullopt;
    return std::exchange(m_titleToEdit, std::nullopt);
}
