// The canvas's layout, view transform and input: the pointer, the wheel and the keyboard.

#include "widgets/erd/erd_canvas.h"

#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/composing_line_edit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>

using kivora::Point;
using kivora::erd::CardPart;
using kivora::erd::CardTextSlot;
using kivora::erd::ViewTransform;
using Hit = kivora::erd::DiagramLayout::Hit;

namespace {

// A notch of a mouse wheel (120 eighths of a degree) zooms as a wheel movement of this many
// logical pixels would: e^(40/200), about 22 % a notch.
constexpr double pixelsPerNotch = 40;
// The arrow keys pan by this much, and Control with plus or minus zooms by a notch.
constexpr double keyPanStep = 40;

// Compares kind, index, card part and field, so two rows of one card count as different targets.
// Clicks and hover changes are both decided by it.
bool sameTarget(const Hit &a, const Hit &b)
{
    return a.kind == b.kind && a.index == b.index && a.card == b.card;
}

} // namespace

ErdCanvas::ErdCanvas(kivora::ErdDocument &document, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_document(document), m_theme(theme)
{
    setObjectName(QStringLiteral("erdCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and hover and cursor
    // would not follow a free pointer.
    setMouseTracking(true);
    // Qt no longer clears the background before painting, so the painter has to cover the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("ERD 캔버스"));
    // The text field is a real widget with its own palette, so a repaint alone would leave it in
    // the old theme's colours.
    connect(&theme, &ThemeState::changed, this, [this] {
        placeEditor();
        update();
    });
    // Types are measured in the font they are painted in; a diagram repeats few of them.
    m_layout.setTypeWidth([widths = std::make_shared<QHash<QString, double>>()](
                              std::string_view type) {
        const QString text = toQString(type);
        if (const auto it = widths->constFind(text); it != widths->constEnd())
            return *it;
        return *widths->insert(
            text, QFontMetricsF(textFont(TextRole::erdFieldType)).horizontalAdvance(text));
    });
    relayout();
}

// Rebuilds the layout before anything that reads it: placeEditor() takes the field's rectangle
// from m_layout. Card indices may mean other cards afterwards, so the hover is forgotten and a
// keyboard index past the end is dropped.
void ErdCanvas::relayout()
{
    m_layout.relayout(data());
    if (m_keyEntity && *m_keyEntity >= data().entities.size())
        m_keyEntity.reset();
    m_hover = {};
    placeEditor();
    update();
}

// Lays out one entity by index, for changes that keep the number and order of cards. The keyboard
// card and the hover stay, since their indices still hold.
void ErdCanvas::relayoutEntity(std::size_t entity)
{
    m_layout.relayoutEntity(data(), entity);
    placeEditor();
    update();
}

// Brings the canvas in line with a change in the document, doing as little as it can: first the
// text of an open field, then either a full layout or one pass per named entity. The canvas's own
// edits go through the document too, so this has to stay harmless in the middle of typing.
void ErdCanvas::documentChanged(const kivora::CanvasChanges &changes)
{
    using kivora::CanvasChanges;
    // Typing keeps the edited text the document's; only a change made elsewhere (an undo)
    // differs, and the field follows it.
    if (const std::optional<std::size_t> entity = editedEntityIndex())
        if (const std::string *text = slotText(*entity, m_editing->slot))
            if (const QString stored = toQString(*text); m_editor->text() != stored)
                m_editor->setText(stored);
    // Layout cards are looked up by entity index below. A new order or a different count breaks
    // that pairing, and changed links affect lines between cards, so these cases rebuild
    // everything.
    if (changes.has(CanvasChanges::order) || changes.has(CanvasChanges::links) ||
        m_layout.cards().size() != data().entities.size()) {
        relayout();
        return;
    }
    for (const std::string &id : changes.ids) {
        const std::optional<std::size_t> entity = m_document.entityIndex(id);
        // An id in the change may no longer name an entity; there is no card to refresh for it.
        if (!entity)
            continue;
        // A key in a name leaves the card where it was: repainting the card is enough, which
        // keeps typing in a large diagram as cheap as in a small one.
        const kivora::erd::CardLayout fresh =
            kivora::erd::layoutCard(data().entities[*entity], m_layout.typeWidth());
        const kivora::erd::CardLayout &shown = m_layout.cards()[*entity];
        // The entity is measured afresh and compared with the layout on show. If the outer
        // rectangle and the first row's type rectangle both match, the stored layout is kept and
        // one card repainted; a longer type that moves that rectangle takes the other branch.
        if (fresh.card == shown.card &&
            (fresh.fields.empty() || fresh.fields[0].type == shown.fields[0].type)) {
            placeEditor();
            update(toWidget(m_layout.cards()[*entity].card).toAlignedRect());
        } else {
            relayoutEntity(*entity);
        }
    }
}

// Ends any editing when switched off, since the open field would otherwise go on writing
// keystrokes into the document.
void ErdCanvas::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        stopEditing();
    update();
}

// Switches clicks from editing to picking cards for a relation. The source id is kept just while
// the mode is on, so leaving it cannot carry an old source into the next use.
void ErdCanvas::setRelationMode(bool on, std::optional<std::string> sourceId)
{
    m_relationMode = on;
    m_sourceId = on ? std::move(sourceId) : std::nullopt;
    if (on)
        stopEditing();
    // The pointer has not moved, but the same target now calls for another cursor, so it is worked
    // out again from the last hover.
    updateCursor(m_hover);
    update();
}

// Copies the interaction state into an ErdPaintState for the painter, which thus needs no access
// to the canvas.
void ErdCanvas::paintEvent(QPaintEvent *event)
{
    ErdPaintState state;
    state.hover = m_hover;
    state.relationMode = m_relationMode;
    state.sourceId = m_sourceId;
    state.editable = m_editable;
    state.dragging = m_dragging;
    // The ring needs all three: a card, keyboard use and focus. A card picked with the mouse is
    // remembered for later keys without showing one.
    if (m_keyEntity && m_keyboardActive && hasFocus())
        state.ringEntity = m_keyEntity;
    if (m_editing)
        state.editing = std::pair(m_editing->entity, m_editing->slot);
    QPainter p(this);
    m_painter.paint(p, event->rect(), m_theme.colors(), data(), m_layout, m_view, state,
                    devicePixelRatioF());
}

// The way by which pan, zoom, keys and resizing change the view, so the clamp applies to them all.
// A view equal to the current one after clamping costs no repaint.
void ErdCanvas::setView(const ViewTransform &view)
{
    const ViewTransform clamped = kivora::erd::clampedPan(view, width(), height());
    if (clamped == m_view)
        return;
    m_view = clamped;
    // The field is a child widget and does not follow the painted transform; its position and font
    // size are set again for the new scale.
    placeEditor();
    update();
}

kivora::Point ErdCanvas::toCanvas(QPointF widgetPos) const
{
    return m_view.toCanvas({widgetPos.x(), widgetPos.y()});
}

QPointF ErdCanvas::toWidget(kivora::Point canvas) const
{
    const Point p = m_view.toViewport(canvas);
    return {p.x, p.y};
}

// Only the corner goes through the pan; the size is just scaled. At scale 2 a 100 by 30 rectangle
// becomes 200 by 60 wherever it lies.
QRectF ErdCanvas::toWidget(const kivora::Rect &canvas) const
{
    const Point topLeft = m_view.toViewport({canvas.x, canvas.y});
    return {topLeft.x, topLeft.y, canvas.width * m_view.scale, canvas.height * m_view.scale};
}

Hit ErdCanvas::hitAt(QPointF widgetPos) const
{
    // The flag is true only when a click may edit, which is neither in relation mode nor while
    // editing is off.
    return m_layout.hitTest(toCanvas(widgetPos), !m_relationMode && m_editable);
}

// Gives an empty rectangle for an unknown entity, or for a row part whose field does not exist.
// The body and none parts fall through to the whole card.
QRectF ErdCanvas::cardPartRect(std::size_t entity, CardPart part, std::size_t field) const
{
    if (entity >= m_layout.cards().size())
        return {};
    const kivora::erd::CardLayout &card = m_layout.cards()[entity];
    const kivora::erd::FieldRowLayout *row =
        field < card.fields.size() ? &card.fields[field] : nullptr;
    switch (part) {
    case CardPart::header:
        return toWidget(card.header);
    case CardPart::name:
        return toWidget(card.name);
    case CardPart::palette:
        return toWidget(card.palette);
    case CardPart::bin:
        return toWidget(card.bin);
    case CardPart::keyMark:
        return row ? toWidget(row->keyMark) : QRectF();
    case CardPart::fieldName:
        return row ? toWidget(row->name) : QRectF();
    case CardPart::fieldType:
        return row ? toWidget(row->type) : QRectF();
    case CardPart::nullMark:
        return row ? toWidget(row->nullMark) : QRectF();
    case CardPart::close:
        return row ? toWidget(row->close) : QRectF();
    case CardPart::addField:
        return toWidget(card.addField);
    case CardPart::body:
    case CardPart::none:
        break;
    }
    return toWidget(card.card);
}

QPointF ErdCanvas::badgeCentre(std::size_t relation) const
{
    // Searched by the relation index each line carries, since a line's place in the layout need
    // not equal it. A relation with no line gives a null point.
    for (const kivora::erd::RelationLayout &line : m_layout.relations())
        if (line.relation == relation)
            return toWidget(line.geometry.badgeCentre);
    return {};
}

void ErdCanvas::_addField(std::size_t entity)
{
    if (!m_editable || entity >= data().entities.size())
        return;
    // The id is copied and looked up again afterwards, because adding the field changes the
    // document and may refresh the canvas before the call returns.
    const std::string id = data().entities[entity].id;
    if (!m_document.addField(id))
        return;
    // The new column is named at once: typing replaces "NEW_COLUMN".
    if (const std::optional<std::size_t> now = m_document.entityIndex(id))
        editText(*now, {CardTextSlot::Kind::fieldName, data().entities[*now].fields.size() - 1},
                 true);
}

void ErdCanvas::_deleteField(std::size_t entity, const std::string &idOf)
{
    if (!m_editable || entity >= data().entities.size())
        return;
    // A copy: the caller's text may be the id inside the field about to go.
    const std::string fieldId = idOf;
    // The field is closed while its column still exists, rather than left for the next placement
    // to find the column gone.
    if (m_editing && m_editing->fieldId == fieldId)
        stopEditing();
    m_document.removeField(data().entities[entity].id, fieldId);
}

// Acts on a completed click, as judged by mouseReleaseEvent(). The order of the checks matters:
// the keyboard card follows the click in every mode, relation mode then takes the click whole, and
// a canvas that is not editable stops there.
void ErdCanvas::clicked(const Hit &hit, QPointF at)
{
    if (hit.kind == Hit::Kind::card)
        setKeyEntity(hit.index);
    if (m_relationMode) {
        if (hit.kind == Hit::Kind::card)
            emit relationClicked(hit.index);
        return;
    }
    if (!m_editable)
        return;
    if (hit.kind == Hit::Kind::badge) {
        emit badgeClicked(hit.index);
        return;
    }
    if (hit.kind != Hit::Kind::card)
        return;
    const std::size_t i = hit.index;
    const kivora::ErdEntity &entity = data().entities[i];
    // Null when the part hit belongs to no existing column, such as the header; the cases that
    // need a column test it.
    const kivora::ErdField *field =
        hit.card.field < entity.fields.size() ? &entity.fields[hit.card.field] : nullptr;
    switch (hit.card.part) {
    case CardPart::palette:
        emit paletteRequested(i);
        break;
    case CardPart::bin:
        emit deleteEntityRequested(i);
        break;
    case CardPart::name:
    case CardPart::fieldName:
    case CardPart::fieldType: {
        const auto kind = hit.card.part == CardPart::name        ? CardTextSlot::Kind::entityName
                          : hit.card.part == CardPart::fieldName ? CardTextSlot::Kind::fieldName
                                                                 : CardTextSlot::Kind::fieldType;
        // editText() may refuse and leaves the caret at the end, so the caret is moved afterwards
        // and only if a field is open.
        editText(i, {kind, hit.card.field});
        // The caret goes where the pointer is.
        if (m_editing && m_editor)
            m_editor->setCursorPosition(
                m_editor->cursorPositionAt(m_editor->mapFrom(this, at.toPoint())));
        break;
    }
    case CardPart::keyMark:
        if (field) {
            // Making a column a key clears its foreign-key mark; unmaking leaves it plain.
            kivora::ErdFieldChanges key{.isPrimary = !field->isPrimary};
            if (*key.isPrimary)
                key.isForeignKey = false;
            m_document.changeField(entity.id, field->id, key);
        }
        break;
    case CardPart::nullMark:
        if (field)
            m_document.changeField(entity.id, field->id, {.isNullable = !field->isNullable});
        break;
    case CardPart::close:
        if (field)
            _deleteField(i, field->id);
        break;
    case CardPart::addField:
        _addField(i);
        break;
    default:
        break;
    }
}

// Records what lies under the pointer and decides between panning and a possible card drag or
// click. Nothing is edited yet: moves and the release read m_press to tell which it was.
void ErdCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taking the focus also ends an open text edit, since the field's focus-out has a mouse reason
    // and eventFilter() then stops the editing.
    setFocus(Qt::MouseFocusReason);
    m_keyboardActive = false;
    const QPointF at = event->position();
    m_press = {event->button(), hitAt(at), at, at, false};
    // The middle button pans anywhere; the left one on open canvas.
    m_panning = event->button() == Qt::MiddleButton || m_press.hit.kind == Hit::Kind::none;
    if (m_panning)
        setCursor(Qt::ClosedHandCursor);
}

// With no button held this just tracks the hover. Otherwise it continues the press: a pan moves
// the view, and a left press on a card's header or name moves the card.
void ErdCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    if (m_press.button == Qt::NoButton) {
        setHover(hitAt(at));
        return;
    }
    // Small jitters stay a click. Press.last is not advanced meanwhile, so no travel is lost: with
    // a threshold of 10, a first accepted move of 12 pixels shifts the card by all 12.
    if (!m_press.moved && (at - m_press.at).manhattanLength() < QApplication::startDragDistance())
        return;
    m_press.moved = true;
    const QPointF delta = at - m_press.last;
    m_press.last = at;
    if (m_panning) {
        setView({m_view.scale, m_view.tx + delta.x(), m_view.ty + delta.y()});
        return;
    }
    const bool onHeader =
        m_press.hit.kind == Hit::Kind::card &&
        (m_press.hit.card.part == CardPart::header || m_press.hit.card.part == CardPart::name);
    // A press elsewhere on a card drags nothing, yet it has been marked as moved, so its release
    // is no click either.
    if (!onHeader || m_relationMode || !m_editable || m_press.button != Qt::LeftButton)
        return;
    if (!m_dragging) {
        m_dragging = true;
        // The name under the pointer may be open for editing; it is closed before its card starts
        // to move.
        stopEditing();
        setCursor(Qt::ClosedHandCursor);
    }
    const kivora::ErdEntity &entity = data().entities[m_press.hit.index];
    // Pointer pixels are turned into canvas units so that the card keeps up with the pointer: at
    // scale 2, 10 pixels on screen are 5 units.
    const Point step = kivora::erd::canvasDelta({delta.x(), delta.y()}, m_view.scale);
    // Each live step adds to the position the document holds now, which is why delta is measured
    // from the last move and not from the press.
    m_document.moveEntity(entity.id, entity.x + step.x, entity.y + step.y,
                          kivora::CanvasEdit::live);
}

// Ends the press begun by the same button; a second button let go in the middle of a drag leaves
// it running.
void ErdCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != m_press.button) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The press is copied and cleared before acting on it, so whatever a click or a commit sets
    // off finds no button or pan in progress.
    const Press press = m_press;
    m_press = {};
    m_panning = false;
    if (m_dragging) {
        m_dragging = false;
        m_document.commit(); // the drag is one step, saved once it is over
    } else if (!press.moved && press.button == Qt::LeftButton) {
        const Hit now = hitAt(event->position());
        // Pressing on one control and letting go on its neighbour does nothing, even if the
        // pointer stayed within the drag threshold.
        if (sameTarget(now, press.hit))
            clicked(now, event->position());
    }
    // The pointer may be over something else by now, and this also replaces the closed hand of a
    // drag or pan.
    setHover(hitAt(event->position()));
}

void ErdCanvas::leaveEvent(QEvent *)
{
    // During a press the pointer may leave the widget while the drag goes on, so the hover is kept
    // until the release.
    if (m_press.button == Qt::NoButton)
        setHover({});
}

void ErdCanvas::setHover(const Hit &hit)
{
    // Comes before the early return: after a pan the target is often the same one, but the cursor
    // still has to change back.
    updateCursor(hit);
    if (sameTarget(hit, m_hover))
        return;
    // Only the cards under the old and the new pointer change.
    for (const Hit &h : {m_hover, hit})
        if (h.kind == Hit::Kind::card && h.index < m_layout.cards().size())
            update(toWidget(m_layout.cards()[h.index].card).toAlignedRect().adjusted(-4, -4, 4, 4));
    m_hover = hit;
}

void ErdCanvas::updateCursor(const Hit &hit)
{
    // The closed hand stays for the whole drag or pan, whatever passes under the pointer.
    if (m_dragging || m_panning)
        return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (hit.kind == Hit::Kind::badge && m_editable && !m_relationMode)
        shape = Qt::PointingHandCursor;
    else if (hit.kind == Hit::Kind::card && m_relationMode)
        shape = Qt::PointingHandCursor;
    else if (hit.kind == Hit::Kind::card && m_editable) {
        switch (hit.card.part) {
        case CardPart::header:
            shape = Qt::OpenHandCursor;
            break;
        case CardPart::name:
        case CardPart::fieldName:
        case CardPart::fieldType:
            shape = Qt::IBeamCursor;
            break;
        case CardPart::palette:
        case CardPart::bin:
        case CardPart::keyMark:
        case CardPart::nullMark:
        case CardPart::close:
        case CardPart::addField:
            shape = Qt::PointingHandCursor;
            break;
        default:
            break;
        }
    }
    setCursor(shape);
}

// A negative delta zooms in and a positive one out, with the canvas point under the given widget
// position as the centre of the zoom.
void ErdCanvas::zoomBy(double wheelDelta, QPointF about)
{
    setView(kivora::erd::zoomedAbout(m_view, {about.x(), about.y()}, wheelDelta));
}

void ErdCanvas::wheelEvent(QWheelEvent *event)
{
    // Pixel deltas, which touchpads tend to give, are taken as they are; otherwise notches are
    // converted. One notch away from the user, 120, becomes -120 / 120 * 40 = -40, the same step
    // as Control with plus.
    const double delta = !event->pixelDelta().isNull()
                             ? -double(event->pixelDelta().y())
                             : -double(event->angleDelta().y()) / 120 * pixelsPerNotch;
    if (delta != 0)
        zoomBy(delta, event->position());
    // Accepted even when nothing zoomed, as with a purely horizontal movement, so that no parent
    // scrolls instead.
    event->accept();
}

void ErdCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_dragging)
        return;
    // A menu asked for by key belongs to the keyboard's card and opens under its header, wherever
    // the pointer is. With no such card it is the canvas menu, at the centre.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (m_keyEntity && *m_keyEntity < m_layout.cards().size()) {
            const QRectF header = toWidget(m_layout.cards()[*m_keyEntity].header);
            emit entityMenuRequested(*m_keyEntity, mapToGlobal(header.bottomLeft().toPoint()));
        } else {
            emit canvasMenuRequested(mapToGlobal(rect().center()));
        }
        return;
    }
    const Hit hit = hitAt(event->pos());
    if (hit.kind == Hit::Kind::card)
        emit entityMenuRequested(hit.index, event->globalPos());
    else
        emit canvasMenuRequested(event->globalPos());
}

void ErdCanvas::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F2:
        // With no card chosen the key is passed on to the base class, as are the zoom keys without
        // Control.
        if (m_keyEntity) {
            if (m_relationMode)
                emit relationClicked(*m_keyEntity);
            else
                editText(*m_keyEntity, {});
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The arrows move the view, not the diagram: Left adds 40 to tx, which shifts the cards
        // right and shows what lies to the left.
        const double dx = event->key() == Qt::Key_Left    ? keyPanStep
                          : event->key() == Qt::Key_Right ? -keyPanStep
                                                          : 0;
        const double dy = event->key() == Qt::Key_Up     ? keyPanStep
                          : event->key() == Qt::Key_Down ? -keyPanStep
                                                         : 0;
        setView({m_view.scale, m_view.tx + dx, m_view.ty + dy});
        return;
    }
    case Qt::Key_Plus:
    // On many layouts plus is Shift with the equals key, so Control with that key zooms in without
    // Shift.
    case Qt::Key_Equal:
        if (control) {
            zoomBy(-pixelsPerNotch, rect().center());
            return;
        }
        break;
    case Qt::Key_Minus:
        if (control) {
            zoomBy(pixelsPerNotch, rect().center());
            return;
        }
        break;
    case Qt::Key_0:
        if (control) {
            setView({});
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ErdCanvas::showEntity(std::size_t entity)
{
    if (entity >= m_layout.cards().size())
        return;
    const QRectF card = toWidget(m_layout.cards()[entity].card);
    if (!QRectF(rect()).contains(card)) {
        // A card that is partly outside is centred. In a widget with its centre at x 400, a card
        // centred at 1000 gives a shift of -600, which is added to tx; the clamp may still shorten
        // it.
        const QPointF shift = QRectF(rect()).center() - card.center();
        setView({m_view.scale, m_view.tx + shift.x(), m_view.ty + shift.y()});
    }
    // A name being edited keeps the keyboard (an undo of its typing shows there).
    if (m_editing)
        return;
    setFocus(Qt::OtherFocusReason);
    m_keyboardActive = true;
    setKeyEntity(entity);
    // setKeyEntity() returns early when the card is already the current one, but the ring may be
    // newly due, so the repaint is asked for here as well.
    update();
}

void ErdCanvas::setKeyEntity(std::optional<std::size_t> entity)
{
    if (entity == m_keyEntity)
        return;
    m_keyEntity = entity;
    update();
}

// Qt calls this for Tab and Shift+Tab before moving the focus; returning true keeps it here. With
// three cards, Tab from index 0 goes to 1 and then 2, and from 2 it leaves; Shift+Tab leaves from
// 0.
bool ErdCanvas::focusNextPrevChild(bool next)
{
    // Tab walks the cards before it leaves the canvas.
    const std::size_t count = data().entities.size();
    if (hasFocus() && m_keyEntity && count > 0) {
        const std::size_t at = *m_keyEntity;
        if (next ? at + 1 < count : at > 0) {
            m_keyboardActive = true;
            setKeyEntity(next ? at + 1 : at - 1);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// Entering by Tab starts at the first card and by Shift+Tab at the last, so the walk runs on in
// the direction of travel. Focus gained in other ways, such as by mouse or from the closing text
// field, keeps the current card.
void ErdCanvas::focusInEvent(QFocusEvent *event)
{
    const bool tab = event->reason() == Qt::TabFocusReason;
    const bool backtab = event->reason() == Qt::BacktabFocusReason;
    if ((tab || backtab) && !data().entities.empty()) {
        m_keyboardActive = true;
        setKeyEntity(tab ? 0 : data().entities.size() - 1);
    }
    update();
}

void ErdCanvas::focusOutEvent(QFocusEvent *)
{
    // The ring depends on hasFocus(), so losing the focus has to repaint to remove it.
    update();
}

// Answers tooltip requests itself, since the controls are painted and have no widgets to carry
// tips. Tips are given only where a click would edit.
bool ErdCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitAt(help->pos());
        QString tip;
        if (m_editable && !m_relationMode) {
            if (hit.kind == Hit::Kind::badge)
                tip = QStringLiteral("관계 삭제");
            else if (hit.card.part == CardPart::palette)
                tip = QStringLiteral("헤더 색상");
            else if (hit.card.part == CardPart::bin)
                tip = QStringLiteral("엔티티 삭제");
            else if (hit.card.part == CardPart::keyMark)
                tip = QStringLiteral("기본 키");
            else if (hit.card.part == CardPart::nullMark)
                tip = QStringLiteral("NULL 허용");
            else if (hit.card.part == CardPart::close)
                tip = QStringLiteral("컬럼 삭제");
            else if (hit.card.part == CardPart::fieldType &&
                     hit.card.field < data().entities[hit.index].fields.size())
                // The whole type, which a long one shows only in part.
                tip = toQString(data().entities[hit.index].fields[hit.card.field].type);
        }
        // Over a spot without a tip, one still showing from a neighbouring control is taken down.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void ErdCanvas::resizeEvent(QResizeEvent *)
{
    // The clamp depends on the widget's size, so the same view is put through it again; if it
    // still fits, nothing happens.
    setView(m_view);
}
