#include "widgets/erd/erd_content_widget.h"

#include "controller_bridge.h"
#include "erd/erd_geometry.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/unreadable_notice.h"
#include "widgets/erd/erd_canvas.h"
#include "widgets/erd/erd_chrome.h"
#include "widgets/erd/erd_dialogs.h"

#include <QShortcut>

#include <algorithm>
#include <chrono>

namespace {

constexpr int toolbarMargin = 20;
constexpr int bannerTop = 12;

std::int64_t epochMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

ErdContentWidget::ErdContentWidget(ControllerBridge &bridge, const ThemeState &theme,
                                   std::string pageId, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme), m_pageId(std::move(pageId)),
      m_ids(epochMicros)
{
    setObjectName(QStringLiteral("erdBody"));
    setProperty("pageId", toQString(m_pageId));

    m_canvas = new ErdCanvas(m_data, theme, this);
    m_toolbar = new ErdToolbar(theme, this);
    m_banner = new RelationBanner(theme, this);
    m_banner->hide();
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escape->setEnabled(false);

    connect(m_toolbar->addButton(), &QAbstractButton::clicked, this, &ErdContentWidget::_addEntity);
    connect(m_toolbar->connectButton(), &QAbstractButton::clicked, this,
            [this] { setRelationMode(!m_relationMode); });
    connect(m_toolbar->resetButton(), &QAbstractButton::clicked, this,
            &ErdContentWidget::resetView);
    connect(m_banner, &QAbstractButton::clicked, this, [this] { setRelationMode(false); });
    connect(m_escape, &QShortcut::activated, this, [this] { setRelationMode(false); });

    connect(m_canvas, &ErdCanvas::changed, this, &ErdContentWidget::_save);
    connect(m_canvas, &ErdCanvas::relationClicked, this,
            [this](std::size_t entity) { _handleEntityTap(m_data.entities.at(entity).id); });
    connect(m_canvas, &ErdCanvas::badgeClicked, this,
            [this](std::size_t relation) { _deleteRelation(m_data.relations.at(relation).id); });
    connect(m_canvas, &ErdCanvas::deleteEntityRequested, this,
            [this](std::size_t entity) { _deleteEntity(m_data.entities.at(entity).id); });
    connect(m_canvas, &ErdCanvas::paletteRequested, this, &ErdContentWidget::_showColorPicker);
    connect(m_canvas, &ErdCanvas::entityMenuRequested, this,
            &ErdContentWidget::_showEntityContextMenu);
    connect(m_canvas, &ErdCanvas::canvasMenuRequested, this,
            &ErdContentWidget::_showCanvasContextMenu);
    connect(&bridge, &ControllerBridge::changed, this, &ErdContentWidget::onChanged);

    _initData();
}

void ErdContentWidget::_initData()
{
    m_data = {};
    QString unreadable;
    const std::optional<kivora::BlockModel> block = m_bridge.provider().getErdCanvasBlock(m_pageId);
    m_blockId = block ? block->id : std::string();
    noteShownRevision();
    // A new page's empty text stands for an empty diagram.
    if (block && !block->text.empty()) {
        try {
            m_data = kivora::ErdCanvasData::read(block->text, m_ids);
        } catch (const std::exception &e) {
            m_data = {};
            unreadable = errorText(e);
        }
    }
    m_unreadable = !unreadable.isNull();
    delete m_notice;
    m_notice = nullptr;
    if (m_unreadable) {
        m_notice = new UnreadableNotice(
            m_theme,
            {"erd", "erdStartNewDiagram", QStringLiteral("다이어그램을 읽을 수 없습니다"),
             QStringLiteral("저장된 다이어그램의 내용이 올바르지 않아 열 수 없습니다. 원래 "
                            "내용은 그대로 보관되며, 새 다이어그램을 시작하기 전에는 아무것도 "
                            "덮어쓰지 않습니다."),
             QStringLiteral("새 다이어그램 시작"), QStringLiteral("새 다이어그램을 시작할까요?"),
             QStringLiteral("읽을 수 없는 원래 내용은 지워지고 빈 다이어그램이 저장됩니다.")},
            unreadable, this);
        connect(m_notice, &UnreadableNotice::startConfirmed, this,
                &ErdContentWidget::startNewDiagram);
        m_notice->show();
    }
    m_canvas->setEditable(!m_unreadable);
    m_toolbar->addButton()->setEnabled(!m_unreadable);
    m_toolbar->connectButton()->setEnabled(!m_unreadable);
    setRelationMode(false);
    m_canvas->relayout();
    placeChrome();
}

void ErdContentWidget::_save()
{
    // The unreadable text stays as it is until the user chooses to start anew.
    if (m_unreadable)
        return;
    m_bridge.provider().updateErdCanvasData(m_pageId, m_data.toJsonString());
    noteShownRevision();
}

void ErdContentWidget::noteShownRevision()
{
    const kivora::RawBlock *stored = m_bridge.provider().store().blocks.find(m_blockId);
    m_shownRevision = stored ? stored->revision() : 0;
}

void ErdContentWidget::onChanged(const kivora::WorkspaceChanges &changes)
{
    // A workspace loaded from a file replaces the stored diagram: this view would otherwise
    // write its old copy over the one just loaded.
    // So does a version of the diagram made elsewhere, such as an undo.
    const kivora::RawBlock *stored = m_bridge.provider().store().blocks.find(m_blockId);
    const bool changedElsewhere =
        changes.blockChanged(m_blockId) && stored && stored->revision() != m_shownRevision;
    if (((changes.flags & kivora::WorkspaceChanges::store) || changedElsewhere) &&
        m_bridge.provider().store().pages.find(m_pageId)) {
        m_canvas->stopEditing();
        _initData();
    }
}

void ErdContentWidget::startNewDiagram()
{
    m_unreadable = false;
    m_data = {};
    m_notice->deleteLater();
    m_notice = nullptr;
    m_canvas->setEditable(true);
    m_toolbar->addButton()->setEnabled(true);
    m_toolbar->connectButton()->setEnabled(true);
    m_canvas->relayout();
    _save();
}

void ErdContentWidget::_addEntity()
{
    if (m_unreadable)
        return;
    // The new card's header lands near the middle of the window, each later one a step further
    // right and down.
    const QSize windowSize = window()->size();
    const kivora::erd::EntityPlacement at = kivora::erd::addedEntityPlacement(
        m_canvas->view(), windowSize.width(), windowSize.height(), m_data.entities.size());
    m_data.entities.push_back(
        kivora::ErdEntity::createNew(at.position.x, at.position.y, at.headerColorIndex, m_ids));
    m_canvas->relayout();
    _save();
    // Typing names it at once.
    m_canvas->editText(m_data.entities.size() - 1, {}, true);
}

void ErdContentWidget::_deleteEntity(const std::string &idOf)
{
    // A copy: the caller's text may be the id inside the entity about to go.
    const std::string entityId = idOf;
    if (m_source == entityId)
        setRelationMode(false);
    std::erase_if(m_data.entities, [&](const kivora::ErdEntity &e) { return e.id == entityId; });
    std::erase_if(m_data.relations, [&](const kivora::ErdRelation &r) {
        return r.fromEntityId == entityId || r.toEntityId == entityId;
    });
    m_canvas->relayout();
    _save();
}

void ErdContentWidget::_deleteRelation(const std::string &idOf)
{
    // A copy: the caller's text may be the id inside the relation about to go.
    const std::string relationId = idOf;
    std::erase_if(m_data.relations,
                  [&](const kivora::ErdRelation &r) { return r.id == relationId; });
    m_canvas->relayout();
    _save();
}

void ErdContentWidget::_handleEntityTap(const std::string &entityId)
{
    if (!m_relationMode)
        return;
    if (!m_source) {
        setRelationMode(true, entityId);
        return;
    }
    if (*m_source == entityId)
        return;
    const std::string from = *m_source;
    setRelationMode(false);
    // One relation between two tables is enough, whichever way it was drawn.
    const bool related =
        std::any_of(m_data.relations.begin(), m_data.relations.end(), [&](const auto &r) {
            return (r.fromEntityId == from && r.toEntityId == entityId) ||
                   (r.fromEntityId == entityId && r.toEntityId == from);
        });
    if (related)
        return;
    askErdChoice(this, m_theme, relationTypeChoices(),
                 [self = QPointer(this), from, to = entityId](int chosen) {
                     if (chosen < 0 || !self)
                         return;
                     self->m_data.relations.push_back(
                         {self->m_ids.relationId(), from, to,
                          kivora::allErdRelationTypes[std::size_t(chosen)]});
                     self->m_canvas->relayout();
                     self->_save();
                 });
}

void ErdContentWidget::setRelationMode(bool on, std::optional<std::string> sourceId)
{
    if (on && m_unreadable)
        return;
    m_relationMode = on;
    m_source = on ? std::move(sourceId) : std::nullopt;
    m_canvas->setRelationMode(on, m_source);
    m_toolbar->setRelationMode(on);
    m_banner->setSourceChosen(m_source.has_value());
    m_banner->setVisible(on);
    m_escape->setEnabled(on);
    placeChrome();
}

void ErdContentWidget::resetView()
{
    m_canvas->setView({});
}

kivora::ErdEntity *ErdContentWidget::entityAt(std::size_t index, const std::string &id)
{
    if (index < m_data.entities.size() && m_data.entities[index].id == id)
        return &m_data.entities[index];
    return kivora::_findErdEntity(m_data, id);
}

void ErdContentWidget::placeChrome()
{
    m_canvas->setGeometry(rect());
    const int room = ErdToolbar::shadowRoom;
    m_toolbar->move(width() - toolbarMargin - m_toolbar->width() + room,
                    height() - toolbarMargin - m_toolbar->height() + room);
    m_toolbar->raise();
    m_banner->move((width() - m_banner->width()) / 2, bannerTop);
    m_banner->raise();
    if (m_notice) {
        m_notice->move((width() - m_notice->width()) / 2, (height() - m_notice->height()) / 2);
        m_notice->raise();
    }
}

void ErdContentWidget::resizeEvent(QResizeEvent *)
{
    placeChrome();
}
