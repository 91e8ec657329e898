// The drawing painted bottom to top: the background with its dot grid, then every visible
// element in stacking order. Only elements whose painted box meets the exposed area are drawn.

#include "widgets/design/design_painter.h"

#include "theme/app_colors.h"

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

// The colour's own alpha and the element's opacity multiply: half of each gives a quarter.
// fromRgba is needed because building a QColor straight from the number would drop its alpha. The
// opacity is clamped, as setAlphaF expects a value from 0 to 1.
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

// Keeps one layout per element id and redoes it when the text, the pixel size or the wrap width
// differs. The lines are placed relative to the element's corner, so moving, scrolling or
// recolouring a text reuses them, while a zoom usually lays it out again.
const DesignPainter::TextLines &DesignPainter::textLines(const DesignElement &e,
                                                        const kivora::CanvasTransform &view)
{
    TextLines &entry = m_texts[e.id];
    const QString text = QString::fromStdString(e.text);
    // Glyphs are laid out at a whole pixel size of at least 1, as setPixelSize takes an integer
    // above 0. The line height below keeps the exact size: 13 at zoom 1.1 gives glyphs of 14 but
    // lines of 14.3 * 1.3 = 18.59.
    const double pixelSize = std::max(1.0, std::round(e.fontSize * view.zoom));
    const double wrapWidth = e.width * view.zoom;
    if (entry.pixelSize == pixelSize && entry.wrapWidth == wrapWidth && entry.text == text)
        return entry;
    entry = {text, pixelSize, wrapWidth, {}, 0};
    QFont font = m_font;
    font.setPixelSize(int(pixelSize));
    QString laid = text;
    // QTextLayout breaks at a line separator but not at a newline. One character replaces one, so
    // positions in the text stay the same.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    // A word wider than the box is broken inside instead of running out of it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double lineHeight = e.fontSize * view.zoom * textLineHeight;
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0.0, wrapWidth));
        const double glyphHeight = line.ascent() + line.descent();
        // Each line becomes a static text of its own, without the separator, which has done its
        // work in the layout.
        const QString part =
            laid.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        QStaticText lineText(part);
        // Otherwise text that looks like markup would be drawn as rich text.
        lineText.setTextFormat(Qt::PlainText);
        lineText.setPerformanceHint(QStaticText::AggressiveCaching);
        lineText.prepare(QTransform(), font);
        // Centres the glyphs in the line: at size 20 the line is 26 high, so glyphs 24 high start
        // 1 below its top.
        entry.lines.emplace_back(QPointF(0, y + (lineHeight - glyphHeight) / 2),
                                 std::move(lineText));
        y += lineHeight;
    }
    layout.endLayout();
    entry.height = y;
    return entry;
}

void DesignPainter::paintText(QPainter &p, const DesignElement &e,
                              const kivora::CanvasTransform &view, const QColor &color)
{
    if (e.text.empty())
        return;
    const TextLines &lines = textLines(e, view);
    const Point at = view._toScreen({e.x, e.y});
    const QPointF origin(at.x, at.y);
    const double pixelSize = e.fontSize * view.zoom;
    // Tested with the exact size, not the rounded one: size 16 at zoom 0.2 is 3.2, which gives
    // bars 3.2 * 0.6 = 1.92 high. A bar is at least 1 high and no wider than the wrap width.
    if (pixelSize < smallestLegibleText) {
        QColor faint = color;
        faint.setAlphaF(color.alphaF() * 0.5f);
        for (const auto &[at, text] : lines.lines) {
            const double width = std::min(text.size().width(), std::max(0.0, lines.wrapWidth));
            p.fillRect(QRectF(origin + at, QSizeF(width, std::max(1.0, pixelSize * 0.6))), faint);
        }
        return;
    }
    // The same font and size the lines were prepared with; another one would make each static text
    // lay itself out again when drawn.
    p.setFont([&] {
        QFont font = m_font;
        font.setPixelSize(int(lines.pixelSize));
        return font;
    }());
    p.setPen(color);
    for (const auto &[at, text] : lines.lines)
        p.drawStaticText(origin + at, text);
}

// Sizes in the element are in canvas units, so stroke width and corner radius are multiplied by
// the zoom like the box itself. A type not handled here draws nothing.
void DesignPainter::paintElement(QPainter &p, const DesignElement &e,
                                 const kivora::CanvasTransform &view)
{
    const QColor fill = withOpacity(e.fillColorValue, e.opacity);
    const QColor stroke = withOpacity(e.strokeColorValue, e.opacity);
    const bool stroked = e.strokeWidth > 0 && stroke.alpha() > 0;
    const double zoom = view.zoom;
    if (e.type == "rect" || e.type == "ellipse") {
        const QRectF box = screenBox(view, e);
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
        // A line has no area to fill, so without a visible stroke there is nothing to draw.
        if (!stroked)
            return;
        p.setPen(QPen(stroke, e.strokeWidth * zoom, Qt::SolidLine, Qt::RoundCap));
        const Point a = view._toScreen({e.x, e.y});
        // Width and height are signed offsets to the far end and are not normalized, which keeps
        // the slope: from (10, 10) with width -5 and height 5 the line runs to (5, 15).
        const Point b = view._toScreen({e.x + e.width, e.y + e.height});
        p.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
    } else if (e.type == "text") {
        // A text takes its ink from the fill colour; its stroke is not drawn.
        if (fill.alpha() > 0)
            paintText(p, e, view, fill);
    }
}

void DesignPainter::paintArea(QPainter &p, const QRectF &exposed, const AppColors &colors,
                              std::span<const DesignElement> elements,
                              const kivora::CanvasTransform &view, bool grid,
                              qreal devicePixelRatio)
{
    // The grid comes first because it is given the canvas background too and would cover elements
    // painted before it.
    if (grid) {
        const Point firstDot = kivora::_gridOrigin(view);
        m_grid.paint(p, exposed, {firstDot.x, firstDot.y},
                     {kivora::gridSpacing * view.zoom, gridDotRadius, colors.designGridDot,
                      colors.designCanvasBg},
                     devicePixelRatio);
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The exposed area is taken to canvas units once, so that each element can be tested without
    // being transformed: 800 pixels at zoom 2 are 400 units.
    const Point topLeft = view._toCanvas({exposed.left(), exposed.top()});
    const kivora::Rect visible{topLeft.x, topLeft.y, exposed.width() / view.zoom,
                               exposed.height() / view.zoom};
    // Later elements are painted over earlier ones, so the order of the span is the stacking order
    // and has to be kept.
    for (const DesignElement &e : elements) {
        if (!e.visible)
            continue;
        kivora::Rect painted = kivora::paintedBounds(e);
        // A text's lines may run below its box; how far, a bound tells without laying it out.
        if (e.type == "text")
            painted.height = std::max(painted.height, kivora::textHeightBound(e));
        if (kivora::boxesMeet(painted, visible))
            paintElement(p, e, view);
    }
}
