#include "screens/editor_screen.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "screens/page_bodies.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/breadcrumb_bar.h"
#include "widgets/common/composing_field.h"
#include "widgets/editor_top_bar.h"
#include "widgets/emoji_picker.h"
#include "widgets/page_header.h"
#include "widgets/page_title_field.h"
#include "widgets/page_type_dialog.h"
#include "widgets/welcome_view.h"

#include <QPainter>
#include <QVBoxLayout>

EditorScreen::EditorScreen(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme)
{
    setObjectName(QStringLiteral("editorScreen"));

    m_topBar = new EditorTopBar(theme, this);
    m_header = new PageHeader(theme, this);
    m_header->hide();

    m_area = new QVBoxLayout(this);
    m_area->setContentsMargins(0, 0, 0, 0);
    m_area->setSpacing(0);
    m_area->addWidget(m_topBar);

    connect(m_topBar, &EditorTopBar::toggleSidebarClicked, this,
            &EditorScreen::toggleSidebarRequested);
    connect(m_topBar, &EditorTopBar::searchClicked, this, &EditorScreen::searchRequested);
    connect(m_topBar, &EditorTopBar::newPageClicked, this, &EditorScreen::createChildPage);
    connect(m_topBar, &EditorTopBar::favoriteClicked, this, [this] {
        if (const kivora::PageRecord *page = m_bridge.provider().currentPage())
            m_bridge.provider().toggleFavorite(page->id);
    });
    connect(m_topBar->breadcrumb(), &BreadcrumbBar::pageClicked, this,
            [this](const QString &id) { m_bridge.provider().navigateToPage(toStdString(id)); });
    connect(m_header, &PageHeader::titleEdited, this, [this](const kivora::TextSplice &change) {
        if (m_titlePageId)
            m_bridge.provider().updatePageTitle(*m_titlePageId, change);
    });
    connect(m_header, &PageHeader::iconClicked, this, [this] {
        if (m_titlePageId)
            _showEmojiPicker(*m_titlePageId);
    });
    connect(&m_bridge, &ControllerBridge::changed, this, &EditorScreen::onChanged);
    // The title is never refilled while it is typed in; an undone or redone step is the one
    // change of it made elsewhere while the page stays.
    connect(&m_bridge, &ControllerBridge::stepShown, this, [this] {
        const kivora::PageRecord *page = m_bridge.provider().currentPage();
        if (page && m_titlePageId == page->id &&
            m_header->titleField()->text() != toQString(page->title))
            m_header->setTitle(page->title);
    });
    connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));

    sync();
}

void EditorScreen::setSidebarVisible(bool visible)
{
    m_topBar->setSidebarVisible(visible);
}

void EditorScreen::onChanged(const kivora::WorkspaceChanges &changes)
{
    using Change = kivora::WorkspaceChanges;
    // Another page is about to take the place of the one shown: a syllable still being composed
    // in its fields goes into it first.
    if (changes.has(Change::navigation))
        commitFocusedComposition();
    if (changes.hasAny(Change::pages | Change::navigation))
        sync();
    else if (changes.has(Change::saveState))
        m_topBar->setSaveState(m_bridge.provider().saveState());
}

void EditorScreen::sync()
{
    const kivora::WorkspaceProvider &provider = m_bridge.provider();
    m_topBar->setSaveState(provider.saveState());
    const kivora::PageRecord *page = provider.currentPage();
    if (!page) {
        // Whatever page comes next, even this one again, fills the field afresh.
        m_titlePageId.reset();
        m_titleAwaitsCaret = false;
        m_topBar->setPageControlsVisible(false);
        showBody(std::nullopt);
        return;
    }

    m_topBar->setPageControlsVisible(true);
    m_topBar->setFavorite(page->isFavorite);
    std::vector<BreadcrumbEntry> entries;
    for (const kivora::PageRecord *step : provider.breadcrumb(page->id))
        entries.push_back({toQString(step->id),
                           step->icon ? toQString(step->icon->value) : QString(),
                           pageTitleText(*step)});
    m_topBar->breadcrumb()->setEntries(std::move(entries));
    m_header->setIcon(page->icon ? toQString(page->icon->value) : QString());

    showBody(page->pageType);
    _syncTitle(*page);
    m_body->showPage(*page);
    // A page kind without a title field (design) has nothing to name here.
    if (m_bridge.takeTitleToEdit(page->id))
        m_titleAwaitsCaret = !m_header->isHidden();
    giveTitleTheCaret();
}

void EditorScreen::giveTitleTheCaret()
{
    // A screen made for the new page (coming from the calendar) is not shown yet: it takes the
    // caret when it is, instead of leaving the keyboard on whatever had it before.
    if (!m_titleAwaitsCaret || !m_header->isVisible())
        return;
    m_titleAwaitsCaret = false;
    m_header->titleField()->setFocus(Qt::OtherFocusReason);
    m_header->titleField()->selectAll();
}

void EditorScreen::showEvent(QShowEvent *)
{
    giveTitleTheCaret();
}

void EditorScreen::_syncTitle(const kivora::PageRecord &page)
{
    if (m_titlePageId == page.id)
        return;
    m_titlePageId = page.id;
    m_titleAwaitsCaret = false;
    m_header->setTitle(page.title);
    m_body->scrollToTop();
}

void EditorScreen::showBody(std::optional<kivora::PageType> type)
{
    if (m_content && type == m_bodyType)
        return;
    // Dropping the focused widget would hand the focus to the next one in the chain, a button
    // that Space would then press; the screen keeps it instead, and the shortcuts still work.
    if (QWidget *focused = focusWidget();
        focused &&
        (m_header->isAncestorOf(focused) || (m_content && m_content->isAncestorOf(focused))))
        setFocus(Qt::OtherFocusReason);
    parkHeader();
    delete m_content;
    m_bodyType = type;
    if (type) {
        m_body = makePageBody(*type, {m_bridge, m_theme, *m_header}, this);
        m_content = m_body;
    } else {
        m_body = nullptr;
        m_content = _buildEmptyState();
    }
    m_area->addWidget(m_content, 1);
    // At once, not on the next turn as the layout would: the screen is complete after a sync.
    m_content->show();
}

QWidget *EditorScreen::_buildEmptyState()
{
    auto *welcome = new WelcomeView(m_theme, this);
    connect(welcome, &WelcomeView::createPageRequested, this, &EditorScreen::createTopLevelPage);
    return welcome;
}

void EditorScreen::parkHeader()
{
    m_header->hide();
    if (m_header->parentWidget() != this)
        m_header->setParent(this);
}

void EditorScreen::_showEmojiPicker(const std::string &pageId)
{
    showEmojiPicker(this, m_theme, [this, pageId](const QString &emoji) {
        m_bridge.provider().updatePageIcon(pageId, toStdString(emoji));
    });
}

void EditorScreen::createChildPage()
{
    const kivora::PageRecord *page = m_bridge.provider().currentPage();
    if (!page)
        return;
    showPageTypeDialog(this, m_theme, [this, parentId = page->id](kivora::PageType type) {
        m_bridge.createPage(type, parentId);
    });
}

void EditorScreen::createTopLevelPage()
{
    showPageTypeDialog(this, m_theme, [this](kivora::PageType type) { m_bridge.createPage(type); });
}

void EditorScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_theme.colors().windowBackground);
}
