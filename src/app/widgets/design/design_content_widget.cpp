#include "widgets/design/design_content_widget.h"

#include "controller_bridge.h"
#include "design/canvas_geometry.h"
#include "platform/clock.h"
#include "providers/workspace_provider.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_label.h"
#include "widgets/common/toast.h"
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
constexpr int layersPadding = 12;

// Element ids carry the wall clock's microseconds.
std::int64_t epochMicros()
{
    return kivora::SystemClock().epochMicros();
}

// A field the user types into keeps every key, the canvas's shortcuts included.
bool isTextInput(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget);
}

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
        setFixedWidth(layersWidth);
        auto *column = new QVBoxLayout(this);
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

DesignContentWidget::DesignContentWidget(ControllerBridge &bridge, const ThemeState &theme,
                                         std::string pageId, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme), m_pageId(std::move(pageId))
{
    setObjectName(QStringLiteral("designBody"));
    setProperty("pageId", toQString(m_pageId));

    m_layers = new DesignLayerList(m_elements, theme, this);
    m_toolbar = new DesignToolbar(theme, this);
    m_canvas = new DesignCanvas(m_elements, theme, this);
    m_properties = new DesignPropertiesPanel(
        theme, [this](const auto &change) { _updateEl(change); }, [this] { _deleteSelected(); },
        this);
    m_properties->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new LayersPanel(theme, m_layers, this));
    auto *middle = new QVBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(m_toolbar);
    middle->addWidget(m_canvas, 1);
    row->addLayout(middle, 1);
    row->addWidget(m_properties);

    connect(m_toolbar, &DesignToolbar::toolChosen, this, &DesignContentWidget::setTool);
    connect(m_toolbar->resetButton(), &QAbstractButton::clicked, this,
            &DesignContentWidget::resetView);
    connect(m_canvas, &DesignCanvas::viewChanged, this,
            [this] { m_toolbar->setZoom(m_canvas->view().zoom); });
    connect(m_canvas, &DesignCanvas::selectionChanged, this, &DesignContentWidget::selectionShown);
    connect(m_canvas, &DesignCanvas::geometryChanging, this, [this] {
        if (const auto index = selectedIndex())
            m_properties->refresh(m_elements[*index]);
    });
    connect(m_canvas, &DesignCanvas::geometryChanged, this, &DesignContentWidget::_save);
    connect(m_canvas, &DesignCanvas::drawFinished, this, &DesignContentWidget::finishDraw);
    connect(m_layers, &DesignLayerList::rowClicked, this,
            [this](std::size_t index) { select(m_elements.at(index).id); });
    connect(m_layers, &DesignLayerList::eyeClicked, this, &DesignContentWidget::toggleVisible);
    connect(&bridge, &ControllerBridge::changed, this, &DesignContentWidget::onChanged);

    _loadData();
    setFocusProxy(m_canvas);
}

const std::optional<std::string> &DesignContentWidget::selectedId() const
{
    return m_canvas->selectedId();
}

void DesignContentWidget::_loadData()
{
    std::string text;
    m_blockId.clear();
    if (std::optional<kivora::BlockModel> block =
            m_bridge.provider().getDesignCanvasBlock(m_pageId)) {
        text = std::move(block->text);
        m_blockId = block->id;
    }
    noteShownRevision();
    kivora::DesignDocumentRead read = kivora::readDesignDocument(text);
    m_elements = std::move(read.elements);
    m_unreadable = read.error.has_value();
    delete m_notice;
    m_notice = nullptr;
    if (m_unreadable) {
        m_notice = new UnreadableNotice(
            m_theme,
            {"design", "designStartNew", QStringLiteral("디자인을 읽을 수 없습니다"),
             QStringLiteral("저장된 디자인의 내용이 올바르지 않아 열 수 없습니다. 원래 내용은 "
                            "그대로 보관되며, 새 디자인을 시작하기 전에는 아무것도 덮어쓰지 "
                            "않습니다."),
             QStringLiteral("새 디자인 시작"), QStringLiteral("새 디자인을 시작할까요?"),
             QStringLiteral("읽을 수 없는 원래 내용은 지워지고 빈 디자인이 저장됩니다.")},
            toQString(*read.error), this);
        connect(m_notice, &UnreadableNotice::startConfirmed, this, &DesignContentWidget::startAnew);
        m_notice->show();
        placeNotice();
    }
    m_canvas->setEditable(!m_unreadable);
    m_toolbar->setDrawingEnabled(!m_unreadable);
    setTool(DesignTool::select);
    select(std::nullopt);
    m_canvas->elementsReplaced();
    m_layers->countChanged();
}

void DesignContentWidget::_save()
{
    // The unreadable text stays as it is until the user chooses to start anew.
    if (m_unreadable)
        return;
    try {
        m_bridge.provider().updateDesignCanvasData(m_pageId, m_writer.write(m_elements));
        noteShownRevision();
    } catch (const std::exception &e) {
        showTopRightToast(window(), m_theme, ToastType::error, QStringLiteral("저장 실패"),
                          errorText(e));
    }
}

void DesignContentWidget::onChanged(const kivora::WorkspaceChanges &changes)
{
    // A workspace loaded from a file replaces the stored document: this view would otherwise
    // write its old copy over the one just loaded.
    // So does a version of the drawing made elsewhere, such as an undo.
    const kivora::RawBlock *stored = m_bridge.provider().store().blocks.find(m_blockId);
    const bool changedElsewhere =
        changes.blockChanged(m_blockId) && stored && stored->revision() != m_shownRevision;
    if (((changes.flags & kivora::WorkspaceChanges::store) || changedElsewhere) &&
        m_bridge.provider().store().pages.find(m_pageId))
        _loadData();
}

void DesignContentWidget::noteShownRevision()
{
    const kivora::RawBlock *stored = m_bridge.provider().store().blocks.find(m_blockId);
    m_shownRevision = stored ? stored->revision() : 0;
}

void DesignContentWidget::startAnew()
{
    m_unreadable = false;
    m_elements.clear();
    m_notice->deleteLater();
    m_notice = nullptr;
    m_canvas->setEditable(true);
    m_toolbar->setDrawingEnabled(true);
    m_canvas->elementsReplaced();
    m_layers->countChanged();
    _save();
}

void DesignContentWidget::setTool(DesignTool tool)
{
    if (m_unreadable && kivora::elementTypeOf(tool))
        return;
    m_canvas->setTool(tool);
    m_toolbar->setTool(tool);
}

void DesignContentWidget::select(std::optional<std::string> id)
{
    m_canvas->setSelectedId(std::move(id));
    selectionShown();
}

void DesignContentWidget::selectionShown()
{
    m_layers->setSelectedId(m_canvas->selectedId());
    const std::optional<std::size_t> index = selectedIndex();
    if (index)
        m_properties->showElement(m_elements[*index]);
    // Hiding the panel would drop the focus of a field in it on the floor.
    if (!index && m_properties->isAncestorOf(QApplication::focusWidget()))
        m_canvas->setFocus(Qt::OtherFocusReason);
    m_properties->setVisible(index.has_value());
}

std::optional<std::size_t> DesignContentWidget::selectedIndex() const
{
    const std::optional<std::string> &id = m_canvas->selectedId();
    if (!id)
        return std::nullopt;
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i].id == *id)
            return i;
    return std::nullopt;
}

void DesignContentWidget::_updateEl(const std::function<void(DesignElement &)> &change)
{
    const std::optional<std::size_t> index = selectedIndex();
    if (!index || m_unreadable)
        return;
    DesignElement &e = m_elements[*index];
    DesignElement before = e;
    change(e);
    before.name = e.name;
    // The name shows in the lists only: typing it repaints no canvas.
    if (!(before == e))
        m_canvas->elementChanged(e.id);
    m_layers->elementChanged(*index);
    m_properties->refresh(e);
    _save();
}

void DesignContentWidget::_deleteSelected()
{
    const std::optional<std::string> id = m_canvas->selectedId();
    if (!id)
        return;
    std::erase_if(m_elements, [&](const DesignElement &e) { return e.id == *id; });
    select(std::nullopt);
    m_canvas->update();
    m_layers->countChanged();
    _save();
}

void DesignContentWidget::resetView()
{
    m_canvas->setView({});
}

void DesignContentWidget::toggleVisible(std::size_t index)
{
    if (index >= m_elements.size())
        return;
    DesignElement &e = m_elements[index];
    e.visible = !e.visible;
    m_canvas->elementChanged(e.id);
    m_layers->elementChanged(index);
    // Saved as any other change: a flag kept only on screen would be lost at the next quit.
    _save();
}

void DesignContentWidget::finishDraw(DesignTool tool, const kivora::DrawOutcome &outcome)
{
    using Kind = kivora::DrawOutcome::Kind;
    if (outcome.kind == Kind::askForText) {
        _addText(outcome.anchor);
        return;
    }
    if (outcome.kind != Kind::create)
        return;
    std::optional<DesignElement> made =
        kivora::newDesignElement(tool, outcome.box, m_elements, m_ids.next(epochMicros()));
    if (made)
        addElement(std::move(*made));
}

void DesignContentWidget::addElement(DesignElement element)
{
    const std::string id = element.id;
    m_elements.push_back(std::move(element));
    m_layers->countChanged();
    setTool(DesignTool::select);
    select(id);
    m_canvas->update();
    _save();
}

void DesignContentWidget::_addText(kivora::Point anchor)
{
    askDesignText(this, m_theme, [self = QPointer(this), anchor](std::optional<QString> text) {
        if (!self)
            return;
        self->setTool(DesignTool::select);
        if (!text || text->isEmpty() || self->m_unreadable)
            return;
        std::optional<DesignElement> made =
            kivora::newDesignElement(DesignTool::text, kivora::textBoxAt(anchor), self->m_elements,
                                     self->m_ids.next(epochMicros()), toStdString(*text));
        if (made)
            self->addElement(std::move(*made));
        self->m_canvas->setFocus(Qt::OtherFocusReason);
    });
}

void DesignContentWidget::keyPressEvent(QKeyEvent *event)
{
    if (isTextInput(QApplication::focusWidget())) {
        event->ignore();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Space) {
        m_canvas->setSpaceHeld(true);
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        _deleteSelected();
        return;
    }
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

void DesignContentWidget::placeNotice()
{
    if (!m_notice)
        return;
    const QRect area = m_canvas->geometry();
    m_notice->move(area.center().x() - m_notice->width() / 2,
                   area.center().y() - m_notice->height() / 2);
    m_notice->raise();
}

void DesignContentWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Keys reach the view through the canvas: it asks for them when it first appears, so the
    // tools' letters work at once on a page just opened.
    if (!m_focusAsked) {
        m_focusAsked = true;
        m_canvas->setFocus(Qt::OtherFocusReason);
    }
}

void DesignContentWidget::resizeEvent(QResizeEvent *)
{
    placeNotice();
}
