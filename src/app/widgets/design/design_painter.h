#pragma once

#include "design/canvas_geometry.h"
#include "design/design_element.h"
#include "widgets/common/dot_grid.h"

#include <QFont>
#include <QStaticText>

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
struct AppColors;

// Paints the elements of a drawing under a view: over the dot grid when asked, every visible
// element in stacking order that meets the exposed area. The canvas paints every frame with it,
// and a picture of the drawing is the same painting at 100 %, so what the file shows is what the
// user sees. Texts are laid out once per text, size and width and drawn from that layout, so a
// frame while panning or dragging costs little more than the shapes in view.
class DesignPainter final {
public:
    // `font` is the family texts are drawn in, at any size.
    explicit DesignPainter(QFont font) : m_font(std::move(font)) {}

    void paintArea(QPainter &p, const QRectF &exposed, const AppColors &colors,
                   std::span<const kivora::DesignElement> elements,
                   const kivora::CanvasTransform &view, bool grid, qreal devicePixelRatio);
    void paintElement(QPainter &p, const kivora::DesignElement &e,
                      const kivora::CanvasTransform &view);
    // The elements were read anew: their laid-out texts go.
    void forgetTexts() { m_texts.clear(); }

private:
    // A laid-out text: one static text per line, each placed at its offset from the box's
    // top-left corner; made again when the text, its font size or its wrapping width change.
    struct TextLines {
        QString text;
        double pixelSize = 0;
        double wrapWidth = 0;
        std::vector<std::pair<QPointF, QStaticText>> lines;
        double height = 0;
    };

    void paintText(QPainter &p, const kivora::DesignElement &e,
                   const kivora::CanvasTransform &view, const QColor &color);
    const TextLines &textLines(const kivora::DesignElement &e, const kivora::CanvasTransform &view);

    QFont m_font;
    DotGrid m_grid;
    // By element id, kept across frames so panning never lays text out again.
    std::unordered_map<std::string, TextLines> m_texts;
};
