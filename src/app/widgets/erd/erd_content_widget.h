#pragma once

#include "erd/erd_canvas_data.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class ControllerBridge;
class ErdCanvas;
class ErdToolbar;
class QShortcut;
class RelationBanner;
class ThemeState;
class UnreadableNotice;

namespace kivora {
struct WorkspaceChanges;
}

// The diagram of one ERD page, shown on its canvas with the toolbar and the relation banner
// over it. It reads the page's diagram once when it opens and owns it while it is shown: every
// edit changes the records in place and, once complete, writes the whole diagram back through
// the controller (which saves it later without notifying, so typing is never disturbed). Another
// page gets a view of its own.
//
// A stored diagram that cannot be read opens empty but is never overwritten unasked: the view
// says so and saves nothing until the user starts a new diagram.
class ErdContentWidget final : public QWidget {
    Q_OBJECT
public:
    ErdContentWidget(ControllerBridge &bridge, const ThemeState &theme, std::string pageId,
                     QWidget *parent = nullptr);

    const std::string &pageId() const { return m_pageId; }
    const kivora::ErdCanvasData &data() const { return m_data; }
    ErdCanvas *canvas() const { return m_canvas; }
    ErdToolbar *toolbar() const { return m_toolbar; }
    bool isRelationMode() const { return m_relationMode; }
    const std::optional<std::string> &relationSource() const { return m_source; }
    // Whether the stored text could not be read and is kept, unsaved over, for now.
    bool isUnreadable() const { return m_unreadable; }
    // The menu on screen (canvas, entity or delete-column), if any.
    QMenu *openMenu() const { return m_menu; }

    void _addEntity();
    void _deleteEntity(const std::string &entityId);
    void _deleteRelation(const std::string &relationId);
    // A click on a card while relation mode is on.
    void _handleEntityTap(const std::string &entityId);
    // Relation mode on, with `sourceId` chosen already or none; off clears the source.
    void setRelationMode(bool on, std::optional<std::string> sourceId = std::nullopt);
    void resetView();
    void _showSqlConvertFlow();

    void _showCanvasContextMenu(QPoint globalPos);
    void _showEntityContextMenu(std::size_t entity, QPoint globalPos);
    void _showDeleteColumnSubmenu(std::size_t entity, QPoint globalPos);
    void _showColorPicker(std::size_t entity);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void _initData();
    void _save();
    void noteShownRevision();
    void onChanged(const kivora::WorkspaceChanges &changes);
    void startNewDiagram();
    void placeChrome();
    // The entity at `index` if it still has `id`, else the first with `id`.
    kivora::ErdEntity *entityAt(std::size_t index, const std::string &id);
    void popUp(QMenu *menu, QPoint globalPos);

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    std::string m_pageId;
    kivora::ErdCanvasData m_data;
    kivora::ErdIdSource m_ids;
    bool m_unreadable = false;
    // The stored canvas block and the version of it this view last read or wrote: another
    // version (an undo) is read again.
    std::string m_blockId;
    std::uint64_t m_shownRevision = 0;
    bool m_relationMode = false;
    std::optional<std::string> m_source;

    ErdCanvas *m_canvas = nullptr;
    ErdToolbar *m_toolbar = nullptr;
    RelationBanner *m_banner = nullptr;
    UnreadableNotice *m_notice = nullptr;
    QShortcut *m_escape = nullptr;
    QPointer<QMenu> m_menu;
};
