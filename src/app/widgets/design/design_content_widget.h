#pragma once

#include "design/design_element.h"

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
// the middle and, while an element is selected, its properties on the right. It reads the
// page's document once when it opens and owns the elements while it is shown: every completed
// edit changes them in place and writes the whole document back through the controller (which
// saves it later without notifying). Another page gets a view of its own.
//
// A stored document that cannot be read opens empty but is never overwritten unasked: the view
// says so and saves nothing until the user starts anew.
class DesignContentWidget final : public QWidget {
    Q_OBJECT
public:
    DesignContentWidget(ControllerBridge &bridge, const ThemeState &theme, std::string pageId,
                        QWidget *parent = nullptr);

    const std::string &pageId() const { return m_pageId; }
    const std::vector<kivora::DesignElement> &elements() const { return m_elements; }
    DesignCanvas *canvas() const { return m_canvas; }
    DesignToolbar *toolbar() const { return m_toolbar; }
    DesignLayerList *layers() const { return m_layers; }
    DesignPropertiesPanel *properties() const { return m_properties; }
    bool isUnreadable() const { return m_unreadable; }
    const std::optional<std::string> &selectedId() const;

    void setTool(kivora::DesignTool tool);
    void select(std::optional<std::string> id);
    // Applies `change` to the selected element, repaints and saves; nothing without a selection.
    void _updateEl(const std::function<void(kivora::DesignElement &)> &change);
    void _deleteSelected();
    void resetView();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *event) override;

private:
    void _loadData();
    void _save();
    void noteShownRevision();
    void onChanged(const kivora::WorkspaceChanges &changes);
    void startAnew();
    void finishDraw(kivora::DesignTool tool, const kivora::DrawOutcome &outcome);
    void _addText(kivora::Point anchor);
    void addElement(kivora::DesignElement element);
    void toggleVisible(std::size_t index);
    void selectionShown();
    std::optional<std::size_t> selectedIndex() const;
    void placeNotice();

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    std::string m_pageId;
    std::vector<kivora::DesignElement> m_elements;
    kivora::DesignIdGenerator m_ids;
    kivora::DesignDocumentWriter m_writer;
    bool m_unreadable = false;
    // The stored canvas block and the version of it this view last read or wrote: another
    // version (an undo) is read again.
    std::string m_blockId;
    std::uint64_t m_shownRevision = 0;
    bool m_focusAsked = false;

    DesignLayerList *m_layers = nullptr;
    DesignToolbar *m_toolbar = nullptr;
    DesignCanvas *m_canvas = nullptr;
    DesignPropertiesPanel *m_properties = nullptr;
    UnreadableNotice *m_notice = nullptr;
};
