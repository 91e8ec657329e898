#pragma once

#include "documents/erd_document.h"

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
// over it: views of the page's diagram document, which every edit goes through (saved at once,
// without notifying, so typing is never disturbed) and which tells them what changed. Another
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
    const kivora::ErdDocument &document() const { return m_document; }
    const kivora::ErdCanvasData &data() const { return m_document.data(); }
    ErdCanvas *canvas() const { return m_canvas; }
    ErdToolbar *toolbar() const { return m_toolbar; }
    bool isRelationMode() const { return m_relationMode; }
    const std::optional<std::string> &relationSource() const { return m_source; }
    // Whether the stored text could not be read and is kept, unsaved over, for now.
    bool isUnreadable() const { return m_document.isUnreadable(); }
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
    void documentChanged(const kivora::CanvasChanges &changes);
    void readabilityShown();
    void placeChrome();
    void popUp(QMenu *menu, QPoint globalPos);

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    std::string m_pageId;
    kivora::ErdDocument m_document;
    bool m_relationMode = false;
    std::optional<std::string> m_source;

    ErdCanvas *m_canvas = nullptr;
    ErdToolbar *m_toolbar = nullptr;
    RelationBanner *m_banner = nullptr;
    UnreadableNotice *m_notice = nullptr;
    QShortcut *m_escape = nullptr;
    QPointer<QMenu> m_menu;
};
