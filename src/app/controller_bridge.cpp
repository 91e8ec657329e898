#include "controller_bridge.h"

#include "providers/workspace_provider.h"

#include <utility>

ControllerBridge::ControllerBridge(kivora::WorkspaceProvider &provider, QObject *parent)
    : QObject(parent), m_provider(provider)
{
    m_listenerId = m_provider.addListener(
        [this](const kivora::WorkspaceChanges &changes) { onNotified(changes); });
}

ControllerBridge::~ControllerBridge()
{
    // The controller may outlive us (views come and go); it must not call into a dead bridge.
    m_provider.removeListener(m_listenerId);
}

void ControllerBridge::onNotified(const kivora::WorkspaceChanges &changes)
{
    m_pending.merge(changes);
    if (m_emissionQueued)
        return;
    m_emissionQueued = true;
    // Queued to ourselves, so a bridge destroyed before the next turn drops the emission.
    QMetaObject::invokeMethod(this, &ControllerBridge::flush, Qt::QueuedConnection);
}

void ControllerBridge::flush()
{
    if (!m_emissionQueued)
        return;
    // Taken before emitting: a change made by a slot is a new change and earns its own
    // emission on the following turn.
    m_emissionQueued = false;
    const kivora::WorkspaceChanges changes = std::exchange(m_pending, {});
    emit changed(changes);
}

bool ControllerBridge::undo()
{
    const std::optional<kivora::WorkspaceEdit::Where> where = m_provider.undo();
    if (!where)
        return false;
    flush();
    emit stepShown(*where);
    return true;
}

bool ControllerBridge::redo()
{
    const std::optional<kivora::WorkspaceEdit::Where> where = m_provider.redo();
    if (!where)
        return false;
    flush();
    emit stepShown(*where);
    return true;
}

bool ControllerBridge::undoStep(std::uint64_t stepId)
{
    return stepId != 0 && m_provider.latestStep() == stepId && undo();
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
