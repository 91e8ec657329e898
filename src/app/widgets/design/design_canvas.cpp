// The canvas's view transform and input: drags of the primary button, the wheel and the cursor.

#include "widgets/design/design_canvas.h"

#include "theme/theme_state.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

using kivora::DesignTool;
using kivora::Point;

namespace {

// Keeps the fractions of a position, so a drag on a high-density screen is not rounded to whole
// pixels.
Point toPoint(QPointF p)
{
    return {p.x(), p.y()};
}

} // namespace

// Holds references to the document and the theme, so both must outlive the canvas.
DesignCanvas::DesignCanvas(kivora::DesignDocument &document, const ThemeState &theme,
                           QWidget *parent)
    : QWidget(parent), m_document(document), m_theme(theme), m_painter(font())
{
    setObjectName(QStringLiteral("designCanvas"));
    setAccessibleName(QStringLiteral("디자인 캔버스"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background before a paint event with this set, so the painting has to
    // cover the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    updateCursor();
}

void DesignCanvas::setTool(DesignTool tool)
{
    m_tool = tool;
    updateCursor();
}

// Tells nobody: the canvas's own input handlers emit selectionChanged() after calling this, and
// DesignContentWidget::select() updates the panels itself.
void DesignCanvas::setSelectedId(std::optional<std::string> id)
{
    if (id == m_selectedId)
        return;
    m_selectedId = std::move(id);
    update();
}

// Panning, zooming, resetting and showElement() all come through here. An equal view returns
// before the signal, so viewChanged() means a real change.
void DesignCanvas::setView(const kivora::CanvasTransform &view)
{
    if (view.zoom == m_view.zoom && view.panOffset == m_view.panOffset)
        return;
    const double dx = view.panOffset.x - m_view.panOffset.x;
    const double dy = view.panOffset.y - m_view.panOffset.y;
    // scroll() takes whole pixels only. A pan offset going from 10 to 22 gives dx 12 and can
    // scroll; going from 10 to 22.5 it cannot and repaints everything, as does a change of zoom.
    const bool shifted = view.zoom == m_view.zoom && dx == std::round(dx) && dy == std::round(dy);
    m_view = view;
    // A pan by whole pixels moves what is painted already and paints only the strip it uncovers:
    // a frame of a large drawing then costs what that strip holds.
    if (shifted && std::abs(dx) < width() && std::abs(dy) < height())
        scroll(int(dx), int(dy));
    else
        update();
    emit viewChanged();
}

void DesignCanvas::setEditable(bool editable)
{
    m_editable = editable;
    update();
}

// Read once, when a drag starts: pressing or letting go of the space bar during a drag does not
// change what that drag does. Key repeats end at the comparison.
void DesignCanvas::setSpaceHeld(bool held)
{
    if (held == m_spaceHeld)
        return;
    m_spaceHeld = held;
    updateCursor();
}

// The replaced flag is tested before m_dragEditing, so a document replaced in the middle of a drag
// still drops the cached texts and repaints the whole canvas.
void DesignCanvas::documentChanged(const kivora::CanvasChanges &changes)
{
    if (changes.flags & kivora::CanvasChanges::replaced)
        m_painter.forgetTexts();
    else if (m_dragEditing)
        return;
    // The text cache checks the text, size and width of each element when it paints it, so a
    // changed element is laid out again then; nothing to forget here.
    update();
}

// Keeps the zoom and brings the centre of the element to the centre of the canvas: on a canvas 800
// wide, an area centred at x 1000 shifts the pan by -600. An element larger than the canvas is
// never contained in it, so it is centred on each call.
void DesignCanvas::showElement(const std::string &id)
{
    const kivora::DesignElement *e = m_document.find(id);
    if (!e)
        return;
    const QRectF area = elementArea(*e);
    if (QRectF(rect()).contains(area))
        return;
    const QPointF shift = QRectF(rect()).center() - area.center();
    setView({{m_view.panOffset.x + shift.x(), m_view.panOffset.y + shift.y()}, m_view.zoom});
}

QPointF DesignCanvas::toWidget(Point canvas) const
{
    const Point s = m_view._toScreen(canvas);
    return {s.x, s.y};
}

// The rectangle dragSelectedTo() repaints, so it must cover all that is painted for the element.
// An element 100 wide at zoom 2, with its left edge at pixel 50, gives 200 pixels plus 8 on each
// side: 216, starting at 42.
QRect DesignCanvas::elementArea(const kivora::DesignElement &e) const
{
    kivora::Rect painted = kivora::paintedBounds(e);
    if (e.type == "text")
        painted.height = std::max(painted.height, kivora::textHeightBound(e));
    const Point topLeft = m_view._toScreen({painted.x, painted.y});
    // Room for the grips and the line ends, which keep their pixel size, and for antialiasing.
    constexpr int marks = 8;
    return QRectF(topLeft.x, topLeft.y, painted.width * m_view.zoom, painted.height * m_view.zoom)
        .toAlignedRect()
        .adjusted(-marks, -marks, marks, marks);
}

// Looks the id up on each call instead of keeping a pointer. Null means that nothing is selected
// or that the document no longer holds the element.
const kivora::DesignElement *DesignCanvas::selectedElement() const
{
    return m_selectedId ? m_document.find(*m_selectedId) : nullptr;
}

void DesignCanvas::dragSelectedTo(const kivora::Rect &box)
{
    const kivora::DesignElement *e = selectedElement();
    if (!e)
        return;
    // Measured before the change, because afterwards the element only knows its new place and the
    // old one would stay on screen.
    const QRect before = elementArea(*e);
    // While this is set, documentChanged() returns early for an ordinary change, and only the two
    // areas united below are repainted.
    m_dragEditing = true;
    m_document.change(e->id, kivora::DesignElementChanges::box(box), kivora::CanvasEdit::live);
    m_dragEditing = false;
    // Looked up again, so nothing depends on the pointer taken before the change.
    if ((e = selectedElement()))
        update(before.united(elementArea(*e)));
}

// Only notes where the button went down. The gesture is chosen in mouseMoveEvent() once the
// pointer has gone far enough.
void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_pressed = true;
    m_pressAt = event->position();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    if (m_pressed) {
        // The distance is the sum of both axes: with a threshold of 10, a move of 6 across and 3
        // down is still a click, 6 and 4 starts the drag.
        if ((at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_pressed = false;
        // The drag begins where the button went down: what lay under the pointer then is what
        // the user meant to take hold of.
        onDragStart(m_pressAt);
    }
    // The event that starts a drag also runs its first update, so the distance covered before the
    // threshold is not lost.
    if (m_gesture != Gesture::none)
        onDragUpdate(at);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_gesture != Gesture::none)
        onDragEnd();
}

// Chooses the gesture and stores the state it starts from. Panning by space bar, hand tool or a
// canvas that is not editable wins over the rest; the select tool then tries the grips, the
// elements and the open canvas in that order.
void DesignCanvas::onDragStart(QPointF s)
{
    const Point at = toPoint(s);
    auto startPan = [&] {
        m_gesture = Gesture::pan;
        m_panStart = s;
        m_panOrigin = m_view.panOffset;
    };
    if (m_spaceHeld || m_tool == DesignTool::hand || !m_editable) {
        startPan();
    } else if (m_tool == DesignTool::select) {
        // The grips come before the elements, so a grip lying over another element still resizes
        // the selected one.
        if (const kivora::DesignElement *selected = selectedElement()) {
            const int grip = kivora::_hitHandle(*selected, m_view, at);
            if (grip >= 0) {
                m_gesture = Gesture::resize;
                m_resizeHandle = grip;
                m_resizeStart = s;
                m_resizeOrigin = {selected->x, selected->y, selected->width, selected->height};
                updateCursor();
                return;
            }
        }
        // Elements are tested in canvas coordinates, the grips above in widget pixels. m_moveStart
        // therefore holds a canvas point, while m_resizeStart holds a widget one.
        const Point p = m_view._toCanvas(at);
        if (const kivora::DesignElement *hit = kivora::_hitTest(elements(), p)) {
            setSelectedId(hit->id);
            emit selectionChanged();
            m_gesture = Gesture::move;
            m_moveStart = p;
            m_moveOrigin = {hit->x, hit->y};
        } else {
            if (m_selectedId) {
                setSelectedId(std::nullopt);
                emit selectionChanged();
            }
            startPan();
        }
    } else {
        m_gesture = Gesture::draw;
        m_drawStart = s;
        m_drawCurrent = s;
    }
    updateCursor();
}

// Each step is worked out from the state stored at the start of the drag, not from the step
// before, so rounding does not add up.
void DesignCanvas::onDragUpdate(QPointF s)
{
    switch (m_gesture) {
    case Gesture::resize:
        dragSelectedTo(kivora::_doResize(m_resizeHandle, m_resizeOrigin, toPoint(m_resizeStart),
                                         toPoint(s), m_view.zoom));
        break;
    case Gesture::move:
        if (const kivora::DesignElement *e = selectedElement()) {
            // The difference of two canvas points follows the zoom: at zoom 2, a pointer 40 pixels
            // further on moves the element by 20 units. The size is passed on as it is.
            const Point p = m_view._toCanvas(toPoint(s));
            dragSelectedTo({m_moveOrigin.x + (p.x - m_moveStart.x),
                            m_moveOrigin.y + (p.y - m_moveStart.y), e->width, e->height});
        }
        break;
    case Gesture::pan:
        setView(
            {{m_panOrigin.x + (s.x() - m_panStart.x()), m_panOrigin.y + (s.y() - m_panStart.y())},
             m_view.zoom});
        break;
    case Gesture::draw:
        m_drawCurrent = s;
        // The shape being drawn is not in the document yet, so no change notice would repaint it.
        update();
        break;
    case Gesture::none:
        break;
    }
}

void DesignCanvas::onDragEnd()
{
    // The gesture is cleared before anything else runs: the cursor, the next paint and the
    // receivers of drawFinished() must find no drag going on.
    const Gesture gesture = std::exchange(m_gesture, Gesture::none);
    updateCursor();
    switch (gesture) {
    case Gesture::resize:
        m_resizeHandle = -1;
        m_document.commit(); // the drag is one step
        break;
    case Gesture::move:
        m_document.commit();
        break;
    case Gesture::draw: {
        const kivora::DrawOutcome outcome =
            kivora::_finishDraw(m_tool, m_view, toPoint(m_drawStart), toPoint(m_drawCurrent));
        update();
        emit drawFinished(m_tool, outcome);
        break;
    }
    case Gesture::pan:
    case Gesture::none:
        break;
    }
}

void DesignCanvas::wheelEvent(QWheelEvent *event)
{
    // Qt counts a turn away from the user as positive; the zoom rule counts scrolling down.
    const double down = !event->angleDelta().isNull() ? -double(event->angleDelta().y())
                                                      : -double(event->pixelDelta().y());
    setView(kivora::_zoomAtPointer(m_view, toPoint(event->position()), down));
    event->accept();
}

void DesignCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    // No menu opens in the middle of a drag, so the element being dragged cannot be deleted or
    // restacked from it.
    if (!m_editable || m_gesture != Gesture::none)
        return;
    const Point p = m_view._toCanvas(toPoint(event->pos()));
    const kivora::DesignElement *hit = kivora::_hitTest(elements(), p);
    if (!hit)
        return;
    // Copied, because the receivers of the signals may change the document and with it the element
    // the pointer leads to.
    const std::string id = hit->id;
    setSelectedId(id);
    emit selectionChanged();
    emit elementMenuRequested(id, event->globalPos());
}

void DesignCanvas::focusOutEvent(QFocusEvent *event)
{
    // The release of a space bar held while the focus went elsewhere never comes here.
    setSpaceHeld(false);
    QWidget::focusOutEvent(event);
}

// The order is the rule: a running pan shows the closed hand even while the space bar is held, and
// the cross is left for the drawing tools.
void DesignCanvas::updateCursor()
{
    Qt::CursorShape shape = Qt::CrossCursor;
    if (m_gesture == Gesture::pan)
        shape = Qt::ClosedHandCursor;
    else if (m_spaceHeld || m_tool == DesignTool::hand)
        shape = Qt::OpenHandCursor;
    else if (m_tool == DesignTool::select)
        shape = Qt::ArrowCursor;
    setCursor(shape);
}
