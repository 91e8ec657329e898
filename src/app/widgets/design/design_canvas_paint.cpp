// Painting of the design canvas, bottom to top: the background with its dot grid, every visible
// element in stacking order, the shape being drawn, and the selection's marks. Only elements
// whose painted box meets the exposed area are drawn, and texts are laid out once per text,
// size and width and then drawn from that layout, so a frame while panning or dragging costs
// little more than the shapes in view.

#include "widgets/design/design_canvas.h"

#include "theme/theme_state.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using kivora::DesignElement;
using kivora::Point;

namespace {

constexpr double gridDotRadius = 1;
constexpr double textLineHeight = 1.3; // times the font size
// Pixels: a text smaller than this is drawn as a faint bar per line, as no glyph of it would
// be legible and laying glyphs out that small costs as much as laying them out large.
constexpr double smallestLegibleText = 4;
constexpr double selectionWidth = 1.5;
constexpr double handleSide = 8;
constexpr double lineOverlayWidth = 2;
constexpr double lineEndRadius = 5;
constexpr double previewOpacity = 0.7;

QColor withOpacity(std::uint32_t argb, double opacity)
{
    QColor c = QColor::fromRgba(argb);
    c.setAlphaF(float(c.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return c;
}

QRectF screenBox(const kivora::CanvasTransform &view, const DesignElement &e)
{
    const kivora::Rect r = view._screenRect(e);
    // A negative size comes only from a hand-edited document: drawn over the box it spans.
    return QRectF(r.x, r.y, r.width, r.height).normalized();
}

} // namespace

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

const DesignCanvas::TextLines &DesignCanvas::textLines(const DesignElement &e)
{
    TextLines &entry = m_texts[e.id];
    const QString text = QString::fromStdString(e.text);
    const double pixelSize = std::max(1.0, std::round(e.fontSize * m_view.zoom));
    const double wrapWidth = e.width * m_view.zoom;
    if (entry.pixelSize == pixelSize && entry.wrapWidth == wrapWidth && entry.text == text)
        return entry;
    entry = {text, pixelSize, wrapWidth, {}, 0};
    QFont font = this->font();
    font.setPixelSize(int(pixelSize));
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double lineHeight = e.fontSize * m_view.zoom * textLineHeight;
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0.0, wrapWidth));
        const double glyphHeight = line.ascent() + line.descent();
        const QString part =
            laid.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        QStaticText lineText(part);
        lineText.setTextFormat(Qt::PlainText);
        lineText.setPerformanceHint(QStaticText::AggressiveCaching);
        lineText.prepare(QTransform(), font);
        entry.lines.emplace_back(QPointF(0, y + (lineHeight - glyphHeight) / 2),
                                 std::move(lineText));
        y += lineHeight;
    }
    layout.endLayout();
    entry.height = y;
    return entry;
}

void DesignCanvas::paintText(QPainter &p, const DesignElement &e, const QColor &color)
{
    if (e.text.empty())
        return;
    const TextLines &lines = textLines(e);
    const QPointF origin = toWidget({e.x, e.y});
    const double pixelSize = e.fontSize * m_view.zoom;
    if (pixelSize < smallestLegibleText) {
        QColor faint = color;
        faint.setAlphaF(color.alphaF() * 0.5f);
        for (const auto &[at, text] : lines.lines) {
            const double width = std::min(text.size().width(), std::max(0.0, lines.wrapWidth));
            p.fillRect(QRectF(origin + at, QSizeF(width, std::max(1.0, pixelSize * 0.6))), faint);
        }
        return;
    }
    p.setFont([&] {
        QFont font = this->font();
        font.setPixelSize(int(lines.pixelSize));
        return font;
    }());
    p.setPen(color);
    for (const auto &[at, text] : lines.lines)
        p.drawStaticText(origin + at, text);
}

void DesignCanvas::paintElement(QPainter &p, const DesignElement &e)
{
    const QColor fill = withOpacity(e.fillColorValue, e.opacity);
    const QColor stroke = withOpacity(e.strokeColorValue, e.opacity);
    const bool stroked = e.strokeWidth > 0 && stroke.alpha() > 0;
    const double zoom = m_view.zoom;
    if (e.type == "rect" || e.type == "ellipse") {
        const QRectF box = screenBox(m_view, e);
        p.setPen(stroked ? QPen(stroke, e.strokeWidth * zoom) : QPen(Qt::NoPen));
        p.setBrush(fill.alpha() > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
        if (p.pen().style() == Qt::NoPen && p.brush().style() == Qt::NoBrush)
            return;
        if (e.type == "ellipse") {
            p.drawEllipse(box);
        } else if (e.cornerRadius > 0) {
            const double r = e.cornerRadius * zoom;
            p.drawRoundedRect(box, r, r);
        } else {
            p.drawRect(box);
        }
    } else if (e.type == "line") {
        if (!stroked)
            return;
        p.setPen(QPen(stroke, e.strokeWidth * zoom, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(toWidget({e.x, e.y}), toWidget({e.x + e.width, e.y + e.height}));
    } else if (e.type == "text") {
        if (fill.alpha() > 0)
            paintText(p, e, fill);
    }
}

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

void DesignCanvas::paintArea(QPainter &p, const QRectF &exposed)
{
    const AppColors &colors = m_theme.colors();
    p.save();
    p.setClipRect(exposed);
    const Point firstDot = kivora::_gridOrigin(m_view);
    m_grid.paint(p, exposed, {firstDot.x, firstDot.y},
                 {kivora::gridSpacing * m_view.zoom, gridDotRadius, colors.designGridDot,
                  colors.designCanvasBg},
                 devicePixelRatioF());

    p.setRenderHint(QPainter::Antialiasing);
    const Point topLeft = m_view._toCanvas({exposed.left(), exposed.top()});
    const kivora::Rect visible{topLeft.x, topLeft.y, exposed.width() / m_view.zoom,
                               exposed.height() / m_view.zoom};
    for (const DesignElement &e : elements()) {
        if (!e.visible)
            continue;
        kivora::Rect painted = kivora::paintedBounds(e);
        // A text's lines may run below its box; how far, a bound tells without laying it out.
        if (e.type == "text")
            painted.height = std::max(painted.height, kivora::textHeightBound(e));
        if (kivora::boxesMeet(painted, visible))
            paintElement(p, e);
    }
    if (const std::optional<DesignElement> shape = preview())
        paintElement(p, *shape);
    if (m_selectedId) {
        for (const DesignElement &e : elements()) {
            if (e.id == *m_selectedId) {
                paintSelection(p, e);
                break;
            }
        }
    }
    p.restore();
}
