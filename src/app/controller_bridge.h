#pragma once

#include "providers/workspace_changes.h"
#include "providers/workspace_edit.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>

namespace kivora {
class Clipboard;
class WorkspaceProvider;
enum class PageType;
} // namespace kivora

// The controller seen from Qt. The controller may notify many times while one user action runs;
// views only need to re-sync once, so the notifications of one event-loop turn fold into a
// single `changed()`, emitted on the next turn, as a frame would. It carries what changed, so
// each view re-syncs only for what it shows.
class ControllerBridge final : public QObject {
    Q_OBJECT
public:
    explicit ControllerBridge(kivora::WorkspaceProvider &provider, QObject *parent = nullptr);
    ~ControllerBridge() override;

    kivora::WorkspaceProvider &provider() const { return m_provider; }
    // The system clipboard the host registered; none in tests or when registering it failed.
    kivora::Clipboard *clipboard() const { return m_clipboard; }
    void setClipboard(kivora::Clipboard *clipboard) { m_clipboard = clipboard; }

    // Makes a page the user asked for. The page becomes current, and the editor puts the caret
    // in its title with the placeholder title selected, so typing names it at once.
    void createPage(kivora::PageType type, std::optional<std::string> parentId = {});
    // The page whose title waits to be edited, handed out once.
    std::optional<std::string> takeTitleToEdit(const std::string &currentPageId);

    // Emits what has changed so far now instead of on the next turn, for a view that needs
    // every screen current before it goes on (the editor focusing the block it just made);
    // the queued emission then has nothing left to say.
    void flush();

    // Takes back the latest step (or makes again the latest taken back), with every screen
    // current, then tells where it was made so the screen showing it can bring it into view.
    // False when there was nothing to. (A caller with a field that may be composing commits
    // the composition first.)
    bool undo();
    bool redo();
    // Takes back the step `stepId` when it is still the latest: for an offer made right after
    // it, which any later edit outdates.
    bool undoStep(std::uint64_t stepId);

signals:
    void changed(const kivora::WorkspaceChanges &changes);
    // An undo or redo put back what was made here.
    void stepShown(const kivora::WorkspaceEdit::Where &where);

private:
    void onNotified(const kivora::WorkspaceChanges &changes);

    kivora::WorkspaceProvider &m_provider;
    kivora::Clipboard *m_clipboard = nullptr;
    std::uint64_t m_listenerId = 0; // WorkspaceProvider::ListenerId
    bool m_emissionQueued = false;
    kivora::WorkspaceChanges m_pending;
    std::optional<std::string> m_titleToEdit;
};
