#pragma once

#include "documents/design_document.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ControllerBridge;
class DesignCanvas;
class DesignLayerList;
class DesignPropertiesPanel;
class DesignToolbar;
class ThemeState;
class UnreadableNotice;

namespace kivora {
struct DrawOutcome;
struct WorkspaceChanges;
} // namespace kivora

// The drawing of one design page: the layers list on the left, the toolbar over the canvas in
// the middle and, while an element is selected, its properties on the right: views of the page's
// design document, which every edit goes through and which tells them what changed. Another page
// gets a view of its own.
//
// A stored document that cannot be read opens empty but is never overwritten unasked: the view
// says so and saves nothing until the user starts anew.
class DesignContentWidget final : public QWidget {
    Q_OBJECT
public:
    DesignContentWidget(ControllerBridge &bridge, const ThemeState &theme, std::string pageId,
                        QWidget *parent = nullptr);

    const std::string &pageId() const { return m_pageId; }
    const kivora::DesignDocument &document() const { return m_document; }
    const std::vector<kivora::DesignElement> &elements() const { return m_document.elements(); }
    DesignCanvas *canvas() const { return m_canvas; }
    DesignToolbar *toolbar() const { return m_toolbar; }
    DesignLayerList *layers() const { return m_layers; }
    DesignPropertiesPanel *properties() const { return m_properties; }
    bool isUnreadable() const { return m_document.isUnreadable(); }
    const std::optional<std::string> &selectedId() const;

    void setTool(kivora::DesignTool tool);
    void select(std::optional<std::string> id);
    // Changes the selected element; nothing without a selection.
    void _updateEl(const kivora::DesignElementChanges &changes,
                   kivora::CanvasEdit edit = kivora::CanvasEdit::step);
    void _deleteSelected();
    // Moves the selected element in the stacking order.
    void restackSelected(kivora::StackMove move);
    // The element's menu: rename, show or hide, its place in the stack, delete.
    void showElementMenu(const std::string &id, QPoint globalPos);
    // The menu on screen, if any.
    QMenu *openMenu() const { return m_menu; }
    void resetView();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *event) override;

private:
    void documentChanged(const kivora::CanvasChanges &changes);
    void readabilityShown();
    void finishDraw(kivora::DesignTool tool, const kivora::DrawOutcome &outcome);
    void _addText(kivora::Point anchor);
    void elementAdded(const std::optional<std::string> &id);
    void toggleVisible(std::size_t index);
    void selectionShown();
    std::optional<std::size_t> selectedIndex() const;
    void placeNotice();
    void fitPanels();

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    std::string m_pageId;
    kivora::DesignDocument m_document;
    bool m_focusAsked = false;

    DesignLayerList *m_layers = nullptr;
    QWidget *m_layersPanel = nullptr;
    DesignToolbar *m_toolbar = nullptr;
    DesignCanvas *m_canvas = nullptr;
    DesignPropertiesPanel *m_properties = nullptr;
    UnreadableNotice *m_notice = nullptr;
    QPointer<QMenu> m_menu;
};
