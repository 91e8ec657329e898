#pragma once

#include "erd/erd_canvas_data.h"
#include "erd/erd_geometry.h"
#include "erd/erd_layout.h"
#include "theme/app_fonts.h"
#include "widgets/common/dot_grid.h"

#include <QHash>
#include <QStaticText>

#include <optional>
#include <string>

class QPainter;
class StretchedShadow;
struct AppColors;

// What of a canvas's own state shows on the diagram: the pointer's place, relation mode, the
// text under the field that edits it, the keyboard's ring. A picture of the diagram shows none.
struct ErdPaintState {
    kivora::erd::DiagramLayout::Hit hover;
    bool relationMode = false;
    std::optional<std::string> sourceId; // the chosen start of a relation
    bool editable = true;
    bool dragging = false;
    std::optional<std::size_t> ringEntity; // the card with the keyboard's ring
    // The text a field lies over: painted by the field, not here.
    std::optional<std::pair<std::size_t, kivora::erd::CardTextSlot>> editing;
    bool grid = true; // the dot grid and the room around the canvas's area
};

// Paints a laid-out diagram under a view transform: the dot grid, the relation lines, their
// badges, and the cards in drawing order, each only where it meets the exposed rectangle. The
// canvas paints every frame with it, and a picture of the diagram is the same painting at 100 %,
// so what the file shows is what the user sees. Texts are drawn on the pixel grid in a font
// scaled to the zoom and kept laid out between frames; below a legible size a text is a bar.
class ErdPainter final {
public:
    // How far a painted text stands in from its field's left or right edge: the text field's
    // own margin, so that starting to edit does not move the text.
    static constexpr int textInset = 2;

    void paint(QPainter &p, const QRectF &exposed, const AppColors &colors,
               const kivora::ErdCanvasData &data, const kivora::erd::DiagramLayout &layout,
               const kivora::erd::ViewTransform &view, const ErdPaintState &state,
               qreal devicePixelRatio);

private:
    // One painting's inputs, read by the parts below.
    struct Frame {
        const AppColors &colors;
        const kivora::ErdCanvasData &data;
        const kivora::erd::DiagramLayout &layout;
        const kivora::erd::ViewTransform &view;
        const ErdPaintState &state;
        qreal devicePixelRatio;

        QPointF toWidget(kivora::Point canvas) const;
        QRectF toWidget(const kivora::Rect &canvas) const;
    };

    void paintGrid(QPainter &p, const Frame &f, const QRectF &exposed);
    void paintRelations(QPainter &p, const Frame &f, const QRectF &visible) const;
    void paintBadges(QPainter &p, const Frame &f, const QRectF &visible) const;
    void paintCard(QPainter &p, const Frame &f, std::size_t index,
                   const StretchedShadow *shadow) const;
    void paintCardTexts(QPainter &p, const Frame &f, std::size_t index) const;
    const QStaticText &laidOutText(const QString &text, TextRole role, const QFont &font,
                                   int width) const;

    DotGrid m_grid;
    struct TextKey {
        QString text;
        int role = 0;
        int pixelSize = 0;
        int width = 0;
        friend bool operator==(const TextKey &, const TextKey &) = default;
        friend std::size_t qHash(const TextKey &k, std::size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.role, k.pixelSize, k.width);
        }
    };
    mutable QHash<TextKey, QStaticText> m_texts;
};
