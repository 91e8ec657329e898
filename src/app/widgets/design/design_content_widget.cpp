/*
 * Assembles the editor of one design page, in which the layers list, toolbar, canvas and
 * properties panel work on a single document object. The canvas holds the selection, and
 * selectionShown() brings the layers list and the properties panel into line with it. Edits from
 * keys, menus, the panel and finished drawings go to the document through guarded(); the
 * document's listener then passes what changed to the parts that show it. While the stored
 * document cannot be read, a notice lies over the canvas and drawing and editing are off.
 */
#include "widgets/design/design_content_widget.h"

#include "controller_bridge.h"
#include "design/canvas_geometry.h"
#include "providers/workspace_provider.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "widgets/common/composing_line_edit.h"
#include "widgets/common/guarded.h"
#include "widgets/common/undo_offer.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_label.h"
#include "widgets/common/themed_menu.h"
#include "widgets/common/unreadable_notice.h"
#include "widgets/design/design_canvas.h"
#include "widgets/design/design_layers.h"
#include "widgets/design/design_properties.h"
#include "widgets/design/design_text_dialog.h"
#include "widgets/design/design_toolbar.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

using kivora::DesignElement;
using kivora::DesignTool;

namespace {

constexpr int layersWidth = 200;
// How narrow the layers list may become on a small window before it folds away.
constexpr int narrowestLayersWidth = 140;
constexpr int layersPadding = 12;

// A field the user types into keeps every key, the canvas's shortcuts included.
bool isTextInput(const QWidget *widget)
{
    // With no focused widget the casts all give null and the answer is no. A spin box takes the
    // focus itself on behalf of its inner line edit, so it is listed on its own.
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget);
}

// Control+] and Control+[ move the selection forward and backward; with Shift, to the front
// and to the back (where Shift makes the brackets braces).
std::optional<kivora::StackMove> stackMoveOfKey(const QKeyEvent &event)
{
    // Other flags, such as the keypad's, are masked out so they cannot spoil the exact comparison
    // below. Control+Alt+] still does not match, because Alt stays in the mask.
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                            Qt::AltModifier | Qt::MetaModifier);
    const bool shift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (mods != Qt::ControlModifier && !shift)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return shift ? kivora::StackMove::toFront : kivora::StackMove::forward;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return shift ? kivora::StackMove::toBack : kivora::StackMove::backward;
    default:
        return std::nullopt;
    }
}

// The metrics of the element menu: the sidebar's menu, with room for the keys.
constexpr ThemedMenu::Metrics menuMetrics{230, 36, 18, TextRole::label, 10};

// Looks at the key alone. keyPressEvent() has turned away Control, Alt and Meta by then, but not
// Shift, so Shift+R chooses the rectangle as R does.
std::optional<DesignTool> toolOfKey(int key)
{
    switch (key) {
    case Qt::Key_V:
        return DesignTool::select;
    case Qt::Key_H:
        return DesignTool::hand;
    case Qt::Key_R:
        return DesignTool::rect;
    case Qt::Key_O:
        return DesignTool::ellipse;
    case Qt::Key_T:
        return DesignTool::text;
    case Qt::Key_L:
        return DesignTool::line;
    default:
        return std::nullopt;
    }
}

// The layers panel: its heading over the list, on the panels' surface with a line on its right.
class LayersPanel final : public QWidget {
public:
    LayersPanel(const ThemeState &theme, DesignLayerList *list, QWidget *parent)
        : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("designLayers"));
        auto *column = new QVBoxLayout(this);
        // The right margin of 1 leaves the column free where paintEvent() draws the border;
        // without it the list would cover the line.
        column->setContentsMargins(0, layersPadding, 1, 0);
        column->setSpacing(8);
        auto *heading =
            new ThemedLabel(QStringLiteral("레이어"), textFont(TextRole::designPanelHeading),
                            &AppColors::primaryText, theme, this);
        heading->setContentsMargins(layersPadding, 0, layersPadding, 0);
        column->addWidget(heading);
        list->setParent(this);
        column->addWidget(list, 1);
        connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = m_theme.colors();
        QPainter p(this);
        p.fillRect(rect(), colors.designPanelBg);
        p.fillRect(QRect(width() - 1, 0, 1, height()), colors.designPanelBorder);
    }

private:
    const ThemeState &m_theme;
};

} // namespace

// m_document is built from the member m_pageId, since the parameter has been moved from by then;
// the member must therefore be initialised first.
DesignContentWidget::DesignContentWidget(ControllerBridge &bridge, const ThemeState &theme,
                                         std::string pageId, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme), m_pageId(std::move(pageId)),
      m_document(bridge.provider(), m_pageId)
{
    setObjectName(QStringLiteral("designBody"));
    setProperty("pageId", toQString(m_pageId));

    m_layers = new DesignLayerList(m_document, theme, this);
    m_toolbar = new DesignToolbar(theme, this);
    m_canvas = new DesignCanvas(m_document, theme, this);
    // The panel does not know the document: its edits come back through these callbacks and apply
    // to whatever is selected at that moment.
    m_properties = new DesignPropertiesPanel(
        theme, [this](const auto &changes, kivora::CanvasEdit edit) { _updateEl(changes, edit); },
        [this] { _deleteSelected(); }, this);
    // Nothing is selected yet. fitPanels() gives a hidden panel no width.
    m_properties->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_layersPanel = new LayersPanel(theme, m_layers, this);
    row->addWidget(m_layersPanel);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(m_toolbar);
    middle->addWidget(m_canvas, 1);
    row->addLayout(middle, 1);
    row->addWidget(m_properties);

    connect(m_toolbar, &DesignToolbar::toolChosen, this, &DesignContentWidget::setTool);
    connect(m_toolbar->resetButton(), &QAbstractButton::clicked, this,
            &DesignContentWidget::resetView);
    // The zoom shown follows the canvas, so the wheel and the reset button need no separate update
    // of the toolbar.
    connect(m_canvas, &DesignCanvas::viewChanged, this,
            [this] { m_toolbar->setZoom(m_canvas->view().zoom); });
    connect(m_canvas, &DesignCanvas::selectionChanged, this, &DesignContentWidget::selectionShown);
    connect(m_canvas, &DesignCanvas::drawFinished, this, &DesignContentWidget::finishDraw);
    // The list reports rows as indexes into elements(). They hold only until the order changes, so
    // they are turned into ids at once.
    connect(m_layers, &DesignLayerList::rowClicked, this,
            [this](std::size_t index) { select(elements().at(index).id); });
    connect(m_layers, &DesignLayerList::eyeClicked, this, &DesignContentWidget::toggleVisible);
    connect(m_layers, &DesignLayerList::rowMoved, this, [this](std::size_t index, std::size_t to) {
        const std::string id = elements().at(index).id;
        guarded(this, m_theme, [&] { m_document.moveTo(id, to); });
    });
    connect(m_layers, &DesignLayerList::menuRequested, this,
            [this](std::size_t index, QPoint at) { showElementMenu(elements().at(index).id, at); });
    connect(m_canvas, &DesignCanvas::elementMenuRequested, this,
            &DesignContentWidget::showElementMenu);
    connect(&bridge, &ControllerBridge::changed, this,
            [this](const kivora::WorkspaceChanges &changes) { m_document.sync(changes); });

    // Set before readabilityShown() runs below, so later changes to the document reach the parts
    // of the view.
    m_document.setListener(
        [this](const kivora::CanvasChanges &changes) { documentChanged(changes); });
    // An undone or redone step shows where it was made: the element it changed, selected.
    connect(&bridge, &ControllerBridge::stepShown, this,
            [this](const kivora::WorkspaceEdit::Where &where) {
                // The signal is not meant for this page alone: steps made in another block, steps
                // without an item and items that are no longer here are passed over.
                if (where.blockId != m_document.blockId() || !where.itemId ||
                    !m_document.find(*where.itemId))
                    return;
                select(*where.itemId);
                m_canvas->showElement(*where.itemId);
            });
    // Needs all the parts above, since it sets the first state of the canvas, toolbar, layers and
    // properties.
    readabilityShown();
    // Giving this widget the focus gives it to the canvas. The canvas handles no keys of its own,
    // so they travel up to keyPressEvent() here.
    setFocusProxy(m_canvas);
}

const std::optional<std::string> &DesignContentWidget::selectedId() const
{
    return m_canvas->selectedId();
}

// The canvas comes first, then the rows and the properties. A replaced document makes single ids
// meaningless, so that case refreshes everything through readabilityShown() and stops.
void DesignContentWidget::documentChanged(const kivora::CanvasChanges &changes)
{
    using kivora::CanvasChanges;
    m_canvas->documentChanged(changes);
    if (changes.flags & CanvasChanges::replaced) {
        readabilityShown();
        return;
    }
    if (changes.has(CanvasChanges::order))
        m_layers->countChanged();
    // The ids may include elements that are gone by now; they have no index and no row to refresh.
    for (const std::string &id : changes.ids)
        if (const std::optional<std::size_t> index = m_document.indexOf(id))
            m_layers->elementChanged(*index);
    // What was selected may be gone, or changed under the properties panel.
    if (const std::optional<std::string> &selected = m_canvas->selectedId()) {
        if (!m_document.find(*selected))
            select(std::nullopt);
        else if (changes.names(*selected))
            m_properties->refresh(*m_document.find(*selected));
    }
}

// Brings the whole view into line with a document that was just opened or replaced: the notice,
// what may be edited, the tool, the selection and the rows.
void DesignContentWidget::readabilityShown()
{
    delete m_notice;
    m_notice = nullptr;
    if (const auto &error = m_document.readError()) {
        m_notice = new UnreadableNotice(
            m_theme,
            {"design", "designStartNew", QStringLiteral("디자인을 읽을 수 없습니다"),
             QStringLiteral("저장된 디자인의 내용이 올바르지 않아 열 수 없습니다. 원래 내용은 "
                            "그대로 보관되며, 새 디자인을 시작하기 전에는 아무것도 덮어쓰지 "
                            "않습니다."),
             QStringLiteral("새 디자인 시작"), QStringLiteral("새 디자인을 시작할까요?"),
             QStringLiteral("읽을 수 없는 원래 내용은 지워지고 빈 디자인이 저장됩니다.")},
            errorText(*error), this);
        connect(m_notice, &UnreadableNotice::startConfirmed, this,
                [this] { guarded(this, m_theme, [this] { m_document.startAnew(); }); });
        m_notice->show();
        placeNotice();
    }
    m_canvas->setEditable(!isUnreadable());
    m_toolbar->setDrawingEnabled(!isUnreadable());
    // Back to selecting, so that a drawing tool chosen earlier does not stay on over a document
    // that cannot be drawn on.
    setTool(DesignTool::select);
    // A selection survives the replacement when the new document still holds its id. It is then
    // shown again, because the values in the properties panel may be out of date.
    if (const std::optional<std::string> &selected = m_canvas->selectedId();
        selected && !m_document.find(*selected))
        select(std::nullopt);
    else
        selectionShown();
    m_layers->countChanged();
}

// The toolbar and the keys both end here, so the canvas and the toolbar agree on the tool. Tools
// that make an element are refused while the document is unreadable; those that make none still
// work.
void DesignContentWidget::setTool(DesignTool tool)
{
    if (isUnreadable() && kivora::elementTypeOf(tool))
        return;
    m_canvas->setTool(tool);
    m_toolbar->setTool(tool);
}

// For selections made outside the canvas. Setting the id there emits nothing, so the rest of the
// view is updated here; the canvas's own selections arrive through its signal.
void DesignContentWidget::select(std::optional<std::string> id)
{
    m_canvas->setSelectedId(std::move(id));
    selectionShown();
}

void DesignContentWidget::selectionShown()
{
    m_layers->setSelectedId(m_canvas->selectedId());
    // Empty both when nothing is selected and when the document does not hold the id; either way
    // the panel hides.
    const std::optional<std::size_t> index = selectedIndex();
    // Filled before it becomes visible, so the panel does not appear with the values of the
    // element shown before.
    if (index)
        m_properties->showElement(elements()[*index]);
    // Hiding the panel would drop the focus of a field in it on the floor.
    if (!index && m_properties->isAncestorOf(QApplication::focusWidget()))
        m_canvas->setFocus(Qt::OtherFocusReason);
    m_properties->setVisible(index.has_value());
    // Has to follow the change of visibility, which decides how much width the panels ask for.
    fitPanels();
}

// With nothing selected, a width of 360 leaves room for 180 and the layers list narrows to that.
// At 260 the room is 130, below the narrowest 140, so the list folds away. The properties panel is
// never folded here: it stops at its narrowest width even if that is more than half.
void DesignContentWidget::fitPanels()
{
    // The panels give way on a small window so the canvas keeps at least half the width: the
    // layers list narrows first, then the properties, and then the layers list folds away.
    const int room = width() / 2;
    // isVisibleTo() answers as if the window were shown already, so the panel counts in the sizes
    // worked out before the first show.
    int properties = m_properties->isVisibleTo(this) ? DesignPropertiesPanel::panelWidth : 0;
    int layers = layersWidth;
    if (properties + layers > room)
        layers = std::max(narrowestLayersWidth, room - properties);
    if (properties > 0 && properties + layers > room)
        properties = std::max(DesignPropertiesPanel::narrowestWidth, room - layers);
    if (properties + layers > room)
        layers = 0;
    m_layersPanel->setVisible(layers > 0);
    if (layers > 0)
        m_layersPanel->setFixedWidth(layers);
    if (properties > 0)
        m_properties->setFixedWidth(properties);
}

std::optional<std::size_t> DesignContentWidget::selectedIndex() const
{
    const std::optional<std::string> &id = m_canvas->selectedId();
    return id ? m_document.indexOf(*id) : std::nullopt;
}

void DesignContentWidget::_updateEl(const kivora::DesignElementChanges &changes,
                                    kivora::CanvasEdit edit)
{
    // A copy of the id, not a reference: the change calls back into documentChanged(), which can
    // clear the canvas's selection while this call is still running.
    if (const std::optional<std::string> id = m_canvas->selectedId())
        guarded(this, m_theme, [&] { m_document.change(*id, changes, edit); });
}

void DesignContentWidget::_deleteSelected()
{
    const std::optional<std::string> id = m_canvas->selectedId();
    const DesignElement *element = id ? m_document.find(*id) : nullptr;
    if (!element)
        return;
    // Read before the removal, because the element and its name go with it.
    const QString name = toShownTitle(element->name);
    // Undo is offered only when the removal went through. The selection needs no clearing here:
    // documentChanged() drops an id the document no longer holds.
    if (guarded(this, m_theme, [&] { m_document.remove(*id); }))
        offerUndo(this, m_bridge, m_theme, QStringLiteral("요소를 삭제했습니다"), name);
}

void DesignContentWidget::restackSelected(kivora::StackMove move)
{
    if (const std::optional<std::string> id = m_canvas->selectedId())
        guarded(this, m_theme, [&] { m_document.restack(*id, move); });
}

// Opens the same menu for a row of the layers list and for an element on the canvas. The entries
// keep the id rather than the index or the element, since the document may change while the menu
// is open.
void DesignContentWidget::showElementMenu(const std::string &id, QPoint globalPos)
{
    const std::optional<std::size_t> index = m_document.indexOf(id);
    if (!index || isUnreadable())
        return;
    select(id);
    const DesignElement &e = elements()[*index];
    // The last element lies on top. Of three, index 2 cannot go further forward and index 0 cannot
    // go further back; a single element is both, so all four moves are disabled.
    const bool top = *index + 1 == elements().size();
    const bool bottom = *index == 0;
    // One menu at a time: an earlier one still open closes before the next is made.
    if (m_menu)
        m_menu->close();
    auto *menu = new ThemedMenu(m_theme, menuMetrics, this);
    menu->setObjectName(QStringLiteral("designElementMenu"));
    const auto entry = [&](Icon icon, const QString &label, const char *name,
                           const QString &keys = {}) {
        QAction *action = menu->addEntry(icon, label, ThemedMenu::Tone::plain,
                                         ThemedMenu::Tone::plain, keys);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    connect(entry(Icon::edit, QStringLiteral("이름 바꾸기"), "designMenuRename"),
            &QAction::triggered, this, [this, id] {
                // Selecting first makes the properties panel visible with this element's name, so
                // that the field can take the focus.
                select(id);
                m_properties->nameField()->setFocus(Qt::OtherFocusReason);
                m_properties->nameField()->selectAll();
            });
    connect(entry(e.visible ? Icon::visibilityOff : Icon::visibility,
                  e.visible ? QStringLiteral("숨기기") : QStringLiteral("보이기"),
                  "designMenuVisibility"),
            &QAction::triggered, this, [this, id] {
                // The index is looked up when the entry is chosen, as it may have shifted since
                // the menu opened.
                if (const std::optional<std::size_t> i = m_document.indexOf(id))
                    toggleVisible(*i);
            });
    menu->addSeparator();
    const struct {
        Icon icon;
        const char *label;
        const char *name;
        const char *keys;
        kivora::StackMove move;
        bool possible;
    } moves[] = {
        {Icon::toFront, "맨 앞으로", "designMenuToFront", "Ctrl+Shift+]",
         kivora::StackMove::toFront, !top},
        {Icon::forward, "앞으로", "designMenuForward", "Ctrl+]", kivora::StackMove::forward, !top},
        {Icon::backward, "뒤로", "designMenuBackward", "Ctrl+[", kivora::StackMove::backward,
         !bottom},
        {Icon::toBack, "맨 뒤로", "designMenuToBack", "Ctrl+Shift+[", kivora::StackMove::toBack,
         !bottom},
    };
    for (const auto &m : moves) {
        QAction *action = entry(m.icon, QString::fromUtf8(m.label), m.name,
                                QString::fromLatin1(m.keys));
        action->setEnabled(m.possible);
        // The move is copied into the handler: the table is local and gone by the time the entry
        // is chosen.
        connect(action, &QAction::triggered, this, [this, id, move = m.move] {
            guarded(this, m_theme, [&] { m_document.restack(id, move); });
        });
    }
    menu->addSeparator();
    QAction *remove = menu->addEntry(Icon::deleteBin, QStringLiteral("삭제"),
                                     ThemedMenu::Tone::destructive, ThemedMenu::Tone::destructive,
                                     QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("designMenuDelete"));
    connect(remove, &QAction::triggered, this, [this, id] {
        // _deleteSelected() works on the selection, which may have moved on since the menu opened.
        select(id);
        _deleteSelected();
    });
    // The action's signal comes after the menu has hidden; deleting later lets it arrive.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    menu->popup(globalPos);
}

// A default transform is the starting view. The toolbar's zoom follows through viewChanged(), and
// a view that is already at its default changes nothing.
void DesignContentWidget::resetView()
{
    m_canvas->setView({});
}

void DesignContentWidget::toggleVisible(std::size_t index)
{
    if (index >= elements().size())
        return;
    const DesignElement &e = elements()[index];
    // Saved as any other change: a flag kept only on screen would be lost at the next quit.
    guarded(this, m_theme, [&] { m_document.change(e.id, {.visible = !e.visible}); });
}

// A drag ends in one of three ways: a place for a text, which is asked for first, a box to create,
// or nothing. In the last case the drawing tool stays chosen for another try.
void DesignContentWidget::finishDraw(DesignTool tool, const kivora::DrawOutcome &outcome)
{
    using Kind = kivora::DrawOutcome::Kind;
    if (outcome.kind == Kind::askForText) {
        _addText(outcome.anchor);
        return;
    }
    if (outcome.kind != Kind::create)
        return;
    // Stays empty when drawing fails inside guarded(). elementAdded() then still returns to the
    // select tool but leaves the selection alone.
    std::optional<std::string> id;
    guarded(this, m_theme, [&] { id = m_document.draw(tool, outcome.box); });
    elementAdded(id);
}

void DesignContentWidget::elementAdded(const std::optional<std::string> &id)
{
    setTool(DesignTool::select);
    if (id)
        select(*id);
}

// The answer comes in a callback, by which time the page may have been closed; the QPointer is
// null then and the text is dropped.
void DesignContentWidget::_addText(kivora::Point anchor)
{
    askDesignText(this, m_theme, [self = QPointer(this), anchor](std::optional<QString> text) {
        if (!self)
            return;
        // Comes before the test of the text, so cancelling or leaving it empty also ends the text
        // tool.
        self->setTool(DesignTool::select);
        if (!text || text->isEmpty())
            return;
        std::optional<std::string> id;
        guarded(self, self->m_theme, [&] {
            // The look's own text colour: the dark ink would vanish on the dark canvas.
            id = self->m_document.draw(DesignTool::text, kivora::textBoxAt(anchor),
                                       toStdString(*text),
                                       colorsOf(self->m_theme.look()).primaryText.rgba());
        });
        self->elementAdded(id);
        // The dialog had the focus; giving it back to the canvas makes the tool letters and Delete
        // work on the new text at once.
        self->m_canvas->setFocus(Qt::OtherFocusReason);
    });
}

// The order of the tests matters. A focused text field keeps all its keys, and the stacking keys
// must come before the test that turns away Control. What is not handled is ignored, so it travels
// on to the parent widgets.
void DesignContentWidget::keyPressEvent(QKeyEvent *event)
{
    if (isTextInput(QApplication::focusWidget())) {
        event->ignore();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Space) {
        // A held key sends this again and again; the canvas drops the repeats.
        m_canvas->setSpaceHeld(true);
        return;
    }
    if (const std::optional<kivora::StackMove> move = stackMoveOfKey(*event)) {
        restackSelected(*move);
        return;
    }
    // Combinations with these modifiers belong to the surrounding window, so Control+R does not
    // choose the rectangle tool.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        _deleteSelected();
        return;
    }
    // Drops the selection and the tool together, whichever of them was set.
    if (key == Qt::Key_Escape) {
        select(std::nullopt);
        setTool(DesignTool::select);
        return;
    }
    if (const std::optional<DesignTool> tool = toolOfKey(key)) {
        setTool(*tool);
        return;
    }
    event->ignore();
}

void DesignContentWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !isTextInput(QApplication::focusWidget())) {
        // A held key repeats as releases and presses; only the last release lets go.
        if (!event->isAutoRepeat())
            m_canvas->setSpaceHeld(false);
        return;
    }
    event->ignore();
}

// The notice is in no layout, so it is centred by hand over the canvas, whose geometry is in the
// same parent's coordinates. For a canvas 600 wide starting at x 200 the centre is 499, and a
// notice 300 wide starts at 349.
void DesignContentWidget::placeNotice()
{
    if (!m_notice)
        return;
    const QRect area = m_canvas->geometry();
    m_notice->move(area.center().x() - m_notice->width() / 2,
                   area.center().y() - m_notice->height() / 2);
    // Both are children of this widget, and a sibling raised to the top is painted over the
    // canvas.
    m_notice->raise();
}

void DesignContentWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Keys reach the view through the canvas: it asks for them when it first appears, so the
    // tools' letters work at once on a page just opened.
    if (!m_focusAsked) {
        // Asked once only: when the page is hidden and shown again, the focus stays where the user
        // has put it.
        m_focusAsked = true;
        m_canvas->setFocus(Qt::OtherFocusReason);
    }
}

void DesignContentWidget::resizeEvent(QResizeEvent *)
{
    fitPanels();
    placeNotice();
}
