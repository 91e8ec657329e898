#pragma once

#include "design/design_element.h"

#include <QWidget>

#include <array>

class IconButton;
class ThemeState;
class ThemedLabel;

// The bar over the design canvas: the select and hand tools, the four drawing tools, the zoom
// read-out and the reset of the view. The buttons never take the keyboard focus, so the canvas
// keeps it and its keys (the space bar among them) work after a click on a tool.
class DesignToolbar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 44;

    explicit DesignToolbar(const ThemeState &theme, QWidget *parent);

    // Highlights the active tool's button.
    void setTool(kivora::DesignTool tool);
    void setZoom(double zoom);
    // While off, only the select and hand tools and the reset are offered.
    void setDrawingEnabled(bool enabled);

    IconButton *toolButton(kivora::DesignTool tool) const { return m_tools.at(std::size_t(tool)); }
    IconButton *resetButton() const { return m_reset; }
    ThemedLabel *zoomLabel() const { return m_zoom; }

signals:
    void toolChosen(kivora::DesignTool tool);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const ThemeState &m_theme;
    std::array<IconButton *, 6> m_tools{};
    IconButton *m_reset = nullptr;
    ThemedLabel *m_zoom = nullptr;
};
