#pragma once

#include "documents/erd_document.h"
#include "erd/erd_canvas_data.h"
#include "erd/erd_geometry.h"
#include "erd/erd_layout.h"
#include "widgets/erd/erd_painter.h"

#include <QWidget>

#include <optional>
#include <string>

class ComposingLineEdit;
class QLineEdit;
class ThemeState;

// The diagram's canvas: the dot grid, the relation lines with their badges, and one painted card
// per entity, under a zoom and a pan, painted by an ErdPainter. Nothing on it is a widget but the
// one text field laid over the table name, column name or column type being edited: relayout()
// lays the diagram out once (DiagramLayout) and painting, hit tests and the field's place all
// read that. This file holds the view and the input; erd_canvas_editing.cpp the field.
//
// The canvas edits the tables it shows through the diagram's document, as their cards would:
// names and types as they are typed, the key and nullability marks, adding and deleting columns,
// and the position of a dragged card (shown as it moves, saved as one step when it is let go).
// What needs the view (relations, menus, deleting a table, the colour picker) it asks for with
// its signals.
class ErdCanvas final : public QWidget {
    Q_OBJECT
public:
    ErdCanvas(kivora::ErdDocument &document, const ThemeState &theme, QWidget *parent = nullptr);

    // The document told a change: lays out what it names, or everything.
    void documentChanged(const kivora::CanvasChanges &changes);
    // Lays out everything again.
    void relayout();
    // While off, only looking around works: panning, zooming and the canvas menu (an unreadable
    // stored diagram must not be edited into oblivion).
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    void setRelationMode(bool on, std::optional<std::string> sourceId);

    const kivora::erd::ViewTransform &view() const { return m_view; }
    // Kept so that some of the canvas area stays in sight.
    void setView(const kivora::erd::ViewTransform &view);
    const kivora::erd::DiagramLayout &layout() const { return m_layout; }

    // Where things lie in this widget's coordinates; tests and the keyboard's menus use them.
    QRectF cardPartRect(std::size_t entity, kivora::erd::CardPart part,
                        std::size_t field = 0) const;
    QPointF badgeCentre(std::size_t relation) const;
    QPointF toWidget(kivora::Point canvas) const;

    // Card operations, also offered by the entity menu.
    void _addField(std::size_t entity);
    void _deleteField(std::size_t entity, const std::string &fieldId);
    // Puts the text field over one of the card's texts, the caret at its end or all selected.
    void editText(std::size_t entity, kivora::erd::CardTextSlot slot, bool selectAll = false);
    void stopEditing();
    // The text field while a text is being edited, else null.
    QLineEdit *textEditor() const;
    // Puts the keyboard on the card, its ring shown, and pans it into view when it is out of it.
    void showEntity(std::size_t entity);
    // The card the keyboard is on, if any.
    std::optional<std::size_t> keyboardEntity() const { return m_keyEntity; }

signals:
    void relationClicked(std::size_t entity);
    void badgeClicked(std::size_t relation);
    void deleteEntityRequested(std::size_t entity);
    void paletteRequested(std::size_t entity);
    void entityMenuRequested(std::size_t entity, QPoint globalPos);
    void canvasMenuRequested(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Press {
        Qt::MouseButton button = Qt::NoButton;
        kivora::erd::DiagramLayout::Hit hit;
        QPointF at;   // widget coordinates
        QPointF last; // the previous pointer position of a drag or pan
        bool moved = false;
    };
    // The text being edited, found again by ids after every change.
    struct Editing {
        std::string entityId;
        std::size_t entity = 0;
        kivora::erd::CardTextSlot slot;
        std::string fieldId;
    };

    kivora::erd::DiagramLayout::Hit hitAt(QPointF widgetPos) const;
    kivora::Point toCanvas(QPointF widgetPos) const;
    QRectF toWidget(const kivora::Rect &canvas) const;
    // One entity moved or gained or lost a column.
    void relayoutEntity(std::size_t entity);

    void clicked(const kivora::erd::DiagramLayout::Hit &hit, QPointF at);
    void setHover(const kivora::erd::DiagramLayout::Hit &hit);
    void updateCursor(const kivora::erd::DiagramLayout::Hit &hit);
    void zoomBy(double wheelDelta, QPointF about);
    void setKeyEntity(std::optional<std::size_t> entity);

    // Editing in place (erd_canvas_editing.cpp).
    std::optional<std::size_t> editedEntityIndex() const;
    void placeEditor();
    void applyEditedText(const QString &text);
    const std::string *slotText(std::size_t entity, kivora::erd::CardTextSlot slot) const;
    kivora::Rect slotRect(std::size_t entity, kivora::erd::CardTextSlot slot) const;


    const kivora::ErdCanvasData &data() const { return m_document.data(); }

    kivora::ErdDocument &m_document;
    const ThemeState &m_theme;
    kivora::erd::DiagramLayout m_layout; // filled by relayout(), read by paint and hits
    kivora::erd::ViewTransform m_view;
    bool m_editable = true;
    bool m_relationMode = false;
    std::optional<std::string> m_sourceId;

    Press m_press;
    bool m_dragging = false; // a card follows the pointer; the view is not panned meanwhile
    bool m_panning = false;
    kivora::erd::DiagramLayout::Hit m_hover;
    std::optional<std::size_t> m_keyEntity;
    bool m_keyboardActive = false;

    ComposingLineEdit *m_editor = nullptr;
    std::optional<Editing> m_editing;

    ErdPainter m_painter;
};
