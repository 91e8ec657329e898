#include "screens/editor_screen.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "utils/toast.h"
#include "widgets/breadcrumb_bar.h"
#include "widgets/editor_top_bar.h"
#include "widgets/emoji_picker.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/note_layout.h"
#include "widgets/page_header.h"
#include "widgets/page_type_dialog.h"
#include "widgets/welcome_view.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>


namespace {

constexpr int headerMarginX = 24;
constexpr int headerMarginTop = 16;
constexpr int headerMarginBottom = 4;
constexpr int noteSpaceBelowTitle = 16;
constexpr int canvasSpaceBelowTitle = 8;

} // namespace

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
    connect(m_topBar->breadcrumb(), &BreadcrumbBar::pageClicked, this, [this](const QString &id) {
        m_bridge.provider().navigateToPage(toStdString(id));
    });
    connect(m_header, &PageHeader::titleEdited, this, [this](const QString &text) {
        if (m_titlePageId)
            m_bridge.provider().updatePageTitle(*m_titlePageId, toStdString(text));
    });
    connect(m_header, &PageHeader::iconClicked, this, [this] {
        if (m_titlePageId)
            _showEmojiPicker(*m_titlePageId);
    });
    connect(&m_bridge, &ControllerBridge::changed, this, &EditorScreen::sync);
    connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));

    sync();
}

void EditorScreen::setSidebarVisible(bool visible)
{
    m_topBar->setSidebarVisible(visible);
}

void EditorScreen::sync()
{
    const kivora::WorkspaceProvider &provider = m_bridge.provider();
    m_topBar->setSaving(provider.isSaving());
    const kivora::PageRecord *page = provider.currentPage();
    if (!page) {
        // Whatever page comes next, even this one again, fills the field afresh.
        m_titlePageId.reset();
        m_topBar->setPageControlsVisible(false);
        showLayout(LayoutKind::welcome);
        return;
    }

    _syncTitle(*page);
    m_topBar->setPageControlsVisible(true);
    m_topBar->setFavorite(page->isFavorite);
    std::vector<BreadcrumbEntry> entries;
    for (const kivora::PageRecord *step : provider.breadcrumb(page->id))
        entries.push_back({toQString(step->id),
                           step->icon ? toQString(step->icon->value) : QString(),
                           pageTitleText(*step)});
    m_topBar->breadcrumb()->setEntries(std::move(entries));
    m_header->setIcon(page->icon ? toQString(page->icon->value) : QString());

    switch (page->pageType) {
    case kivora::PageType::board:
        showLayout(LayoutKind::board);
        break;
    case kivora::PageType::erd:
        showLayout(LayoutKind::erd);
        syncCanvasBody(LayoutKind::erd, page->id);
        break;
    case kivora::PageType::design:
        showLayout(LayoutKind::design);
        syncCanvasBody(LayoutKind::design, page->id);
        break;
    case kivora::PageType::note:
        showLayout(LayoutKind::note);
        m_note->setFullWidth(page->isFullWidth);
        if (!m_blocks || m_blocks->pageId() != page->id) {
            m_blocks = new BlockEditorWidget(m_bridge, m_theme, page->id);
            m_note->setBody(m_blocks);
        }
        break;
    }
    if (m_bridge.takeTitleToEdit(page->id) && m_header->isVisible()) {
        m_header->titleField()->setFocus(Qt::OtherFocusReason);
        m_header->titleField()->selectAll();
    }
}

void EditorScreen::_syncTitle(const kivora::PageRecord &page)
{
    if (m_titlePageId == page.id)
        return;
    m_titlePageId = page.id;
    m_header->setTitle(toQString(page.title));
    // Another page starts at its top.
    if (m_note)
        m_note->verticalScrollBar()->setValue(0);
}

void EditorScreen::showLayout(LayoutKind kind)
{
    if (kind == m_kind)
        return;
    // Dropping the focused widget would hand the focus to the next one in the chain, a button
    // that Space would then press; the screen keeps it instead, and the shortcuts still work.
    if (QWidget *focused = focusWidget();
        focused &&
        (m_header->isAncestorOf(focused) || (m_layout && m_layout->isAncestorOf(focused))))
        setFocus(Qt::OtherFocusReason);
    parkHeader();
    delete m_layout;
    m_note = nullptr;
    m_blocks = nullptr;
    m_canvasBody = nullptr;
    m_canvasBodyPageId.clear();
    m_kind = kind;
    m_layout = buildLayout(kind);
    m_area->addWidget(m_layout, 1);
    // At once, not on the next turn as the layout would: the screen is complete after a sync.
    m_layout->show();
}

QWidget *EditorScreen::buildLayout(LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::note: {
        m_note = new NoteLayout(m_theme, this);
        m_header->setSpaceBelowTitle(noteSpaceBelowTitle);
        m_note->setHeader(m_header);
        m_header->show();
        connect(m_note, &NoteLayout::continueWritingClicked, this, &EditorScreen::continueWriting);
        return m_note;
    }
    case LayoutKind::board:
    case LayoutKind::erd:
        return buildHeaderLayout(kind);
    case LayoutKind::design: {
        // The canvas alone: a design page shows neither its icon nor a title field.
        auto *layout = new QWidget(this);
        layout->setObjectName(QStringLiteral("designLayout"));
        auto *column = new QVBoxLayout(layout);
        column->setContentsMargins(0, 0, 0, 0);
        return layout;
    }
    case LayoutKind::welcome:
    case LayoutKind::none:
        break;
    }
    return _buildEmptyState();
}

QWidget *EditorScreen::_buildEmptyState()
{
    auto *welcome = new WelcomeView(m_theme, this);
    connect(welcome, &WelcomeView::createPageRequested, this, &EditorScreen::createTopLevelPage);
    return welcome;
}

QWidget *EditorScreen::buildHeaderLayout(LayoutKind kind)
{
    const bool board = kind == LayoutKind::board;
    auto *layout = new QWidget(this);
    layout->setObjectName(board ? QStringLiteral("boardLayout") : QStringLiteral("erdLayout"));
    auto *column = new QVBoxLayout(layout);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *headerBox = new QVBoxLayout;
    headerBox->setContentsMargins(headerMarginX, headerMarginTop, headerMarginX,
                                  headerMarginBottom);
    m_header->setSpaceBelowTitle(canvasSpaceBelowTitle);
    headerBox->addWidget(m_header);
    m_header->show();
    column->addLayout(headerBox);
    if (board) {
        // One board view serves every board page; it follows the current page itself.
        m_canvasBody = new QWidget(layout);
        m_canvasBody->setObjectName(QStringLiteral("boardBody"));
        column->addWidget(m_canvasBody, 1);
    }
    return layout;
}

void EditorScreen::syncCanvasBody(LayoutKind kind, const std::string &pageId)
{
    if (m_canvasBody && m_canvasBodyPageId == pageId)
        return;
    // A canvas reads its page's document once when it opens, so another page gets a new one.
    auto *body = new QWidget(m_layout);
    body->setObjectName(kind == LayoutKind::erd ? QStringLiteral("erdBody")
                                                : QStringLiteral("designBody"));
    body->setProperty("pageId", toQString(pageId));
    auto *column = static_cast<QVBoxLayout *>(m_layout->layout());
    if (m_canvasBody) {
        delete column->replaceWidget(m_canvasBody, body);
        delete m_canvasBody;
    } else {
        column->addWidget(body, 1);
    }
    body->show();
    m_canvasBody = body;
    m_canvasBodyPageId = pageId;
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
    showPageTypeDialog(this, m_theme, [this](kivora::PageType type) {
        m_bridge.createPage(type);
    });
}

void EditorScreen::continueWriting()
{
    if (!m_titlePageId)
        return;
    try {
        m_bridge.provider().createBlock(*m_titlePageId);
    } catch (const kivora::WorkspaceError &e) {
        // The page went away under the click; nothing was changed.
        showTopRightToast(window(), m_theme, ToastType::error, QStringLiteral("작성 실패"),
                          QString::fromUtf8(e.what()));
    }
}

void EditorScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_theme.colors().windowBackground);
}
