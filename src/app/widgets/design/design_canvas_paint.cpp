// The canvas's painting: the drawing through its painter, then the shape being drawn and the
// selection's marks.

#include "widgets/design/design_canvas.h"

#include "theme/theme_state.h"

#include <QPaintEvent>
#include <QPainter>

using kivora::DesignElement;
using kivora::Point;

namespace {

// Sizes in widget pixels, the same at any zoom. They must stay within the margin of 8 in
// elementArea(): a line end reaches 5 plus half its outline, 5.75, and a grip 4 plus 0.75, 4.75.
// Larger marks would leave traces behind during a drag.
constexpr double selectionWidth = 1.5;
constexpr double handleSide = 8;
constexpr double lineOverlayWidth = 2;
constexpr double lineEndRadius = 5;
constexpr double previewOpacity = 0.7;

} // namespace

// Built anew for each paint from the two ends of the drag. Empty when nothing is being drawn or
// the tool has no shape to preview.
std::optional<DesignElement> DesignCanvas::preview() const
{
    if (m_gesture != Gesture::draw)
        return std::nullopt;
    const kivora::Rect box = kivora::_previewBox(m_tool, m_view, {m_drawStart.x(), m_drawStart.y()},
                                                 {m_drawCurrent.x(), m_drawCurrent.y()});
    std::optional<DesignElement> e = kivora::previewDesignElement(m_tool, box);
    if (e)
        e->opacity = previewOpacity;
    return e;
}

// A line is marked along itself with a round grip at each end; any other element gets a frame and
// square grips.
void DesignCanvas::paintSelection(QPainter &p, const DesignElement &e) const
{
    const AppColors &colors = m_theme.colors();
    if (e.type == "line") {
        const QPointF a = toWidget({e.x, e.y});
        const QPointF b = toWidget({e.x + e.width, e.y + e.height});
        p.setPen(QPen(colors.designSelection, lineOverlayWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        p.setPen(QPen(colors.designSelection, selectionWidth));
        p.setBrush(colors.designHandleFill);
        for (const QPointF &end : {a, b})
            p.drawEllipse(end, lineEndRadius, lineEndRadius);
        return;
    }
    const kivora::Rect box = m_view._screenRect(e);
    p.setPen(QPen(colors.designSelection, selectionWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(box.x, box.y, box.width, box.height));
    p.setBrush(colors.designHandleFill);
    // Each square is centred on its grip: one at (100, 50) covers 96 to 104 across and 46 to 54
    // down.
    for (const Point &grip : kivora::_handles(box))
        p.drawRect(
            QRectF(grip.x - handleSide / 2, grip.y - handleSide / 2, handleSide, handleSide));
}

void DesignCanvas::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // A diagonal pan uncovers two strips, whose bounding box is the whole canvas: each is
    // painted on its own, with only the elements that reach into it.
    for (const QRect &exposed : event->region())
        paintArea(p, exposed);
}

// The order puts the shape being drawn over the drawing and the selection's marks on top. Saving
// and restoring keeps the clip and pens of one strip from the next.
void DesignCanvas::paintArea(QPainter &p, const QRectF &exposed)
{
    p.save();
    p.setClipRect(exposed);
    m_painter.paintArea(p, exposed, m_theme.colors(), elements(), m_view, true,
                        devicePixelRatioF());
    if (const std::optional<DesignElement> shape = preview())
        m_painter.paintElement(p, *shape, m_view);
    if (m_selectedId) {
        // Compares ids only, so a hidden element still shows its marks while selected, and an id
        // that is not in the list paints none.
        for (const DesignElement &e : elements()) {
            if (e.id == *m_selectedId) {
                paintSelection(p, e);
                break;
            }
        }
    }
    p.restore();
}
