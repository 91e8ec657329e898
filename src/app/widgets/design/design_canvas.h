#pragma once

#include "design/canvas_geometry.h"
#include "design/design_element.h"
#include "documents/design_document.h"
#include "widgets/design/design_painter.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class ThemeState;

// The drawing surface of a design page: the dot grid, every visible element in stacking order,
// the shape being drawn and the selection's marks, under a pan offset and a zoom. Nothing on it
// is a widget.
//
// Every pointer gesture is a drag of the primary button past the platform's drag threshold; a
// click without movement does nothing. What a drag does depends on the tool and on what lies
// under the point where the button went down: a grip of the selection resizes it, an element
// moves it, open canvas pans, a drawing tool draws. A move or resize changes the document as the
// pointer goes (shown, not saved) and is saved as one step when the drag ends; adding elements is
// the view's, which it asks for with drawFinished().
class DesignCanvas final : public QWidget {
    Q_OBJECT
public:
    DesignCanvas(kivora::DesignDocument &document, const ThemeState &theme,
                 QWidget *parent = nullptr);

    kivora::DesignTool tool() const { return m_tool; }
    void setTool(kivora::DesignTool tool);
    const std::optional<std::string> &selectedId() const { return m_selectedId; }
    void setSelectedId(std::optional<std::string> id);
    const kivora::CanvasTransform &view() const { return m_view; }
    void setView(const kivora::CanvasTransform &view);
    // While off, only looking around works: panning and zooming (an unreadable stored document
    // must not be drawn over).
    void setEditable(bool editable);
    // The space bar held down makes every drag pan.
    void setSpaceHeld(bool held);
    bool isSpaceHeld() const { return m_spaceHeld; }

    // The document told a change: what a drag here changed is painted already; anything else
    // repaints the canvas (a text is laid out again when it is next painted).
    void documentChanged(const kivora::CanvasChanges &changes);

    // Pans the element into view when it is out of it.
    void showElement(const std::string &id);
    // Where a canvas point lies in this widget.
    QPointF toWidget(kivora::Point canvas) const;

signals:
    void selectionChanged();
    // A drag with a drawing tool ended; the view adds what it made.
    void drawFinished(kivora::DesignTool tool, const kivora::DrawOutcome &outcome);
    void viewChanged();
    // A secondary click on an element, which it selects: its menu is the view's.
    void elementMenuRequested(const std::string &id, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    enum class Gesture { none, pan, move, resize, draw };

    const kivora::DesignElement *selectedElement() const;
    // Moves or resizes the selected element to `box` while the pointer goes, repainting where it
    // was and where it is.
    void dragSelectedTo(const kivora::Rect &box);
    // Where an element and its selection marks are painted, in this widget.
    QRect elementArea(const kivora::DesignElement &e) const;
    void onDragStart(QPointF s);
    void onDragUpdate(QPointF s);
    void onDragEnd();
    void updateCursor();

    // Painting (design_canvas_paint.cpp).
    void paintArea(QPainter &p, const QRectF &exposed);
    void paintSelection(QPainter &p, const kivora::DesignElement &e) const;
    std::optional<kivora::DesignElement> preview() const;

    // The document's elements, in stacking order.
    const std::vector<kivora::DesignElement> &elements() const { return m_document.elements(); }

    kivora::DesignDocument &m_document;
    bool m_dragEditing = false; // a change told now is this canvas's own drag, painted already
    const ThemeState &m_theme;
    kivora::DesignTool m_tool = kivora::DesignTool::select;
    std::optional<std::string> m_selectedId;
    kivora::CanvasTransform m_view;
    bool m_editable = true;
    bool m_spaceHeld = false;

    // The button is down and has not moved past the threshold yet.
    bool m_pressed = false;
    QPointF m_pressAt;
    Gesture m_gesture = Gesture::none;
    QPointF m_drawStart;
    QPointF m_drawCurrent;
    kivora::Point m_moveStart;
    kivora::Point m_moveOrigin;
    int m_resizeHandle = -1;
    QPointF m_resizeStart;
    kivora::Rect m_resizeOrigin;
    QPointF m_panStart;
    kivora::Point m_panOrigin;

    DesignPainter m_painter;
};
