/*
 * Joins the diagram document to the canvas, toolbar and relation banner: clicks become document
 * edits run through guarded(), and the document's change notices return through documentChanged()
 * to refresh the canvas. The canvas reports tables and relations by position, and the edits work
 * with ids, because positions shift when something is removed. Relation mode lives in
 * m_relationMode and m_source, which setRelationMode() keeps in step with the widgets that show
 * it. Whenever the whole diagram is replaced, readabilityShown() sets the view up again for
 * readable or unreadable content.
 */
#include "widgets/erd/erd_content_widget.h"

#include "controller_bridge.h"
#include "erd/erd_geometry.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "widgets/common/guarded.h"
#include "widgets/common/undo_offer.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/text_button.h"
#include "widgets/common/unreadable_notice.h"
#include "widgets/erd/erd_canvas.h"
#include "widgets/erd/erd_chrome.h"
#include "widgets/erd/erd_dialogs.h"

#include <QShortcut>


namespace {

// Measured to the toolbar's visible panel; its shadow may reach into this gap.
constexpr int toolbarMargin = 20;
constexpr int bannerTop = 12;

} // namespace

// m_document is built from m_pageId because the argument has been moved from by then. This relies
// on m_pageId being declared before m_document, as members are initialised in declaration order.
ErdContentWidget::ErdContentWidget(ControllerBridge &bridge, const ThemeState &theme,
                                   std::string pageId, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme), m_pageId(std::move(pageId)),
      m_document(bridge.provider(), m_pageId)
{
    setObjectName(QStringLiteral("erdBody"));
    setProperty("pageId", toQString(m_pageId));

    m_canvas = new ErdCanvas(m_document, theme, this);
    m_toolbar = new ErdToolbar(theme, this);
    m_banner = new RelationBanner(theme, this);
    m_banner->hide();
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Enabled only during relation mode, so that Escape is otherwise left to whatever else in the
    // window wants it.
    m_escape->setEnabled(false);

    connect(m_toolbar->addButton(), &QAbstractButton::clicked, this, &ErdContentWidget::_addEntity);
    connect(m_toolbar->connectButton(), &QAbstractButton::clicked, this,
            [this] { setRelationMode(!m_relationMode); });
    connect(m_toolbar->sqlButton(), &QAbstractButton::clicked, this,
            &ErdContentWidget::_showSqlConvertFlow);
    connect(m_toolbar->resetButton(), &QAbstractButton::clicked, this,
            &ErdContentWidget::resetView);
    connect(m_banner, &QAbstractButton::clicked, this, [this] { setRelationMode(false); });
    connect(m_escape, &QShortcut::activated, this, [this] { setRelationMode(false); });

    // The signals carry positions, and at() throws for one out of range. The handlers receive a
    // reference to the id inside the diagram, so one that removes the item must copy the id first.
    connect(m_canvas, &ErdCanvas::relationClicked, this,
            [this](std::size_t entity) { _handleEntityTap(data().entities.at(entity).id); });
    connect(m_canvas, &ErdCanvas::badgeClicked, this,
            [this](std::size_t relation) { _deleteRelation(data().relations.at(relation).id); });
    connect(m_canvas, &ErdCanvas::deleteEntityRequested, this,
            [this](std::size_t entity) { _deleteEntity(data().entities.at(entity).id); });
    connect(m_canvas, &ErdCanvas::paletteRequested, this, &ErdContentWidget::_showColorPicker);
    connect(m_canvas, &ErdCanvas::entityMenuRequested, this,
            &ErdContentWidget::_showEntityContextMenu);
    connect(m_canvas, &ErdCanvas::canvasMenuRequested, this,
            &ErdContentWidget::_showCanvasContextMenu);
    connect(&bridge, &ControllerBridge::changed, this,
            [this](const kivora::WorkspaceChanges &changes) { m_document.sync(changes); });

    m_document.setListener(
        [this](const kivora::CanvasChanges &changes) { documentChanged(changes); });
    // An undone or redone step shows where it was made: the table it changed, in view.
    connect(&bridge, &ControllerBridge::stepShown, this,
            [this](const kivora::WorkspaceEdit::Where &where) {
                // Steps made in another block, or tied to no item, leave this view where it is.
                if (where.blockId != m_document.blockId() || !where.itemId)
                    return;
                if (const std::optional<std::size_t> entity = m_document.entityIndex(*where.itemId))
                    m_canvas->showEntity(*entity);
            });
    // Comes last because it uses the canvas, toolbar, banner and shortcut made above.
    readabilityShown();
}

void ErdContentWidget::documentChanged(const kivora::CanvasChanges &changes)
{
    if (changes.flags & kivora::CanvasChanges::replaced) {
        // The open editor belongs to a table of the old content, so it is closed before the new
        // content is laid out.
        m_canvas->stopEditing();
        readabilityShown();
        return;
    }
    // A table chosen as a relation's start may be gone.
    if (m_source && !m_document.entity(*m_source))
        setRelationMode(false);
    // Told after a vanished source has been cleared, so the canvas does not keep highlighting it.
    m_canvas->documentChanged(changes);
}

void ErdContentWidget::readabilityShown()
{
    delete m_notice;
    m_notice = nullptr;
    if (const auto &error = m_document.readError()) {
        m_notice = new UnreadableNotice(
            m_theme,
            {"erd", "erdStartNewDiagram", QStringLiteral("다이어그램을 읽을 수 없습니다"),
             QStringLiteral("저장된 다이어그램의 내용이 올바르지 않아 열 수 없습니다. 원래 "
                            "내용은 그대로 보관되며, 새 다이어그램을 시작하기 전에는 아무것도 "
                            "덮어쓰지 않습니다."),
             QStringLiteral("새 다이어그램 시작"), QStringLiteral("새 다이어그램을 시작할까요?"),
             QStringLiteral("읽을 수 없는 원래 내용은 지워지고 빈 다이어그램이 저장됩니다.")},
            errorText(*error), this);
        connect(m_notice, &UnreadableNotice::startConfirmed, this,
                [this] { guarded(this, m_theme, [this] { m_document.startAnew(); }); });
        // A child created once its parent is on screen stays hidden until it is shown explicitly.
        m_notice->show();
    }
    // The SQL and reset buttons stay enabled, as their entries do in the canvas menu.
    m_canvas->setEditable(!isUnreadable());
    m_toolbar->addButton()->setEnabled(!isUnreadable());
    m_toolbar->connectButton()->setEnabled(!isUnreadable());
    setRelationMode(false);
    m_canvas->relayout();
    placeChrome();
}

void ErdContentWidget::_addEntity()
{
    if (isUnreadable())
        return;
    // The new card's header lands near the middle of the window, each later one a step further
    // right and down.
    const QSize windowSize = window()->size();
    const kivora::erd::EntityPlacement at = kivora::erd::addedEntityPlacement(
        m_canvas->view(), windowSize.width(), windowSize.height(), data().entities.size());
    // Stays empty if the edit fails, so the name editor opens only for a table that was really
    // added.
    std::optional<std::string> id;
    guarded(this, m_theme, [&] {
        id = m_document.addEntity(at.position.x, at.position.y, at.headerColorIndex);
    });
    // Typing names it at once.
    if (const std::optional<std::size_t> index = id ? m_document.entityIndex(*id) : std::nullopt)
        m_canvas->editText(*index, {}, true);
}

void ErdContentWidget::_deleteEntity(const std::string &idOf)
{
    // A copy: the caller's text may be the id inside the entity about to go.
    const std::string entityId = idOf;
    // An empty m_source equals no id, so relation mode ends only when the deleted table is its
    // source.
    if (m_source == entityId)
        setRelationMode(false);
    const kivora::ErdEntity *entity = m_document.entity(entityId);
    if (!entity)
        return;
    // Taken before the removal, after which the entity pointer must not be used.
    const QString name = toShownTitle(entity->name);
    if (guarded(this, m_theme, [&] { m_document.removeEntity(entityId); }))
        offerUndo(this, m_bridge, m_theme, QStringLiteral("테이블을 삭제했습니다"), name);
}

void ErdContentWidget::_deleteRelation(const std::string &idOf)
{
    // A badge click passes the id stored inside the relation being removed, hence the copy.
    const std::string relationId = idOf;
    guarded(this, m_theme, [&] { m_document.removeRelation(relationId); });
}

// Clicks on A, A and B go like this: the first makes A the source, the second changes nothing, and
// the third leaves relation mode and asks for the type of a relation from A to B.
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
    // Copied because leaving relation mode clears m_source. The mode ends here even if the two are
    // already related or the type dialog is then cancelled.
    const std::string from = *m_source;
    setRelationMode(false);
    // One relation between two tables is enough, whichever way it was drawn.
    if (m_document.related(from, entityId))
        return;
    askErdChoice(this, m_theme, relationTypeChoices(),
                 [self = QPointer(this), from, to = entityId](int chosen) {
                     if (chosen < 0 || !self)
                         return;
                     // The answer indexes allErdRelationTypes, so relationTypeChoices() must list
                     // the types in the same order.
                     guarded(self, self->m_theme, [&] {
                         self->m_document.addRelation(
                             from, to, kivora::allErdRelationTypes[std::size_t(chosen)]);
                     });
                 });
}

void ErdContentWidget::setRelationMode(bool on, std::optional<std::string> sourceId)
{
    // Only switching on is refused; switching off must work at any time, as readabilityShown()
    // relies on it.
    if (on && isUnreadable())
        return;
    m_relationMode = on;
    m_source = on ? std::move(sourceId) : std::nullopt;
    m_canvas->setRelationMode(on, m_source);
    m_toolbar->setRelationMode(on);
    m_banner->setSourceChosen(m_source.has_value());
    m_banner->setVisible(on);
    m_escape->setEnabled(on);
    // The banner is centred by its current width, so it is placed again after its state has
    // changed.
    placeChrome();
}

void ErdContentWidget::resetView()
{
    m_canvas->setView({});
}

void ErdContentWidget::placeChrome()
{
    m_canvas->setGeometry(rect());
    const int room = ErdToolbar::shadowRoom;
    // Adding the shadow room puts the panel, not the widget, at the margin: in a width of 800, a
    // toolbar 200 wide starts at 592 and ends at 792, and its panel ends at 780, 20 from the edge.
    m_toolbar->move(width() - toolbarMargin - m_toolbar->width() + room,
                    height() - toolbarMargin - m_toolbar->height() + room);
    m_toolbar->raise();
    m_banner->move((width() - m_banner->width()) / 2, bannerTop);
    m_banner->raise();
    // Raised last, so the notice lies above both toolbar and banner.
    if (m_notice) {
        m_notice->move((width() - m_notice->width()) / 2, (height() - m_notice->height()) / 2);
        m_notice->raise();
    }
}

void ErdContentWidget::resizeEvent(QResizeEvent *)
{
    // No layout manages these children, so each resize has to place them by hand.
    placeChrome();
}
