#include "screens/main_screen.h"

#include "controller_bridge.h"
#include "platform/reminder_notifier.h"
#include "providers/workspace_provider.h"
#include "screens/calendar_screen.h"
#include "screens/editor_screen.h"
#include "screens/file_flows.h"
#include "screens/history_keys.h"
#include "screens/interchange_flows.h"
#include "theme/theme_state.h"
#include "widgets/page_type_dialog.h"
#include "widgets/search_panel.h"
#include "widgets/settings_dialog.h"
#include "widgets/sidebar/sidebar_widget.h"

#include <QPainter>
#include <QShortcut>
#include <QVariantAnimation>

MainScreen::MainScreen(ControllerBridge &bridge, ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme)
{
    setObjectName(QStringLiteral("mainScreen"));
    setFocusPolicy(Qt::StrongFocus);

    m_slotWidth = SidebarWidget::panelWidth;
    m_slot = new QWidget(this);
    m_slot->setObjectName(QStringLiteral("sidebarSlot"));
    // The sidebar keeps its full width inside the slot and is clipped by it, so sliding uncovers
    // it instead of squeezing it.
    m_sidebar = new SidebarWidget(bridge, theme, m_slot);
    m_sidebar->setGeometry(0, 0, SidebarWidget::panelWidth, height());

    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &width) {
        m_slotWidth = width.toReal();
        relayout();
    });
    connect(m_slide, &QVariantAnimation::finished, this,
            [this] { m_slot->setVisible(m_sidebarVisible); });

    connect(m_sidebar, &SidebarWidget::searchRequested, this, &MainScreen::searchRequested);
    connect(m_sidebar, &SidebarWidget::exportRequested, this, &MainScreen::exportRequested);
    connect(m_sidebar, &SidebarWidget::importRequested, this, &MainScreen::importRequested);
    connect(m_sidebar, &SidebarWidget::settingsRequested, this, &MainScreen::settingsRequested);
    connect(m_sidebar, &SidebarWidget::markdownExportRequested, this,
            [this] { exportWorkspaceAsMarkdown(window(), m_bridge, m_theme); });
    connect(m_sidebar, &SidebarWidget::markdownImportRequested, this,
            [this] { importMarkdownPage(window(), m_bridge, m_theme); });
    connect(m_sidebar, &SidebarWidget::pageMarkdownExportRequested, this,
            [this](const std::string &pageId) {
                exportPageAsMarkdown(window(), m_bridge, m_theme, pageId);
            });

    const auto bind = [this](QKeyCombination keys, auto action) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    bind(Qt::CTRL | Qt::Key_Backslash, &MainScreen::toggleSidebar);
    bind(Qt::CTRL | Qt::Key_P, &MainScreen::searchRequested);
    bind(Qt::CTRL | Qt::Key_N, &MainScreen::createPageFromShortcut);
    bind(Qt::CTRL | Qt::Key_S, [this] { m_bridge.provider().saveNow(); });
    new HistoryKeys(bridge, this);

    // The panels of the search, the file flows and the settings open over the whole window.
    connect(this, &MainScreen::searchRequested, this,
            [this] { showSearchPanel(this, m_bridge, m_theme); });
    connect(this, &MainScreen::exportRequested, this,
            [this] { exportWorkspace(window(), m_bridge, m_theme); });
    connect(this, &MainScreen::importRequested, this,
            [this] { importWorkspace(window(), m_bridge, m_theme); });
    connect(this, &MainScreen::settingsRequested, this,
            [this] { showSettingsDialog(this, m_bridge, m_theme); });

    connect(&bridge, &ControllerBridge::changed, this,
            [this](const kivora::WorkspaceChanges &changes) {
                if (changes.has(kivora::WorkspaceChanges::navigation))
                    sync();
            });
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    // Reminders remind wherever the user is, for as long as the workspace is open.
    m_reminders = new ReminderNotifier(bridge, this, theme);
    sync();
}

void MainScreen::toggleSidebar()
{
    m_sidebarVisible = !m_sidebarVisible;
    m_slot->setVisible(true);
    m_slide->stop();
    m_slide->setStartValue(m_slotWidth);
    m_slide->setEndValue(m_sidebarVisible ? qreal(SidebarWidget::panelWidth) : 0.0);
    m_slide->start();
    if (m_editor)
        m_editor->setSidebarVisible(m_sidebarVisible);
    if (m_calendar)
        m_calendar->setSidebarVisible(m_sidebarVisible);
    relayout();
}

void MainScreen::sync()
{
    showWorkArea(m_bridge.provider().showCalendar());
}

// Switching to the calendar drops the editor and coming back builds a new one, so nothing of a
// page's view state is carried across.
void MainScreen::showWorkArea(bool calendar)
{
    if (calendar == (m_editor == nullptr) && m_workArea)
        return;
    delete m_workArea;
    m_editor = nullptr;
    m_calendar = nullptr;
    if (calendar) {
        m_calendar = new CalendarScreen(m_bridge, m_theme, this);
        m_calendar->setSidebarVisible(m_sidebarVisible);
        connect(m_calendar, &CalendarScreen::toggleSidebarRequested, this,
                &MainScreen::toggleSidebar);
        m_workArea = m_calendar;
    } else {
        m_editor = new EditorScreen(m_bridge, m_theme, this);
        m_editor->setSidebarVisible(m_sidebarVisible);
        connect(m_editor, &EditorScreen::toggleSidebarRequested, this, &MainScreen::toggleSidebar);
        connect(m_editor, &EditorScreen::searchRequested, this, &MainScreen::searchRequested);
        m_workArea = m_editor;
    }
    relayout();
    m_workArea->show();
}

void MainScreen::createPageFromShortcut()
{
    showPageTypeDialog(this, m_theme, [this](kivora::PageType type) { m_bridge.createPage(type); });
}

void MainScreen::relayout()
{
    const int slot = qRound(m_slotWidth);
    m_slot->setGeometry(0, 0, slot, height());
    m_sidebar->setGeometry(0, 0, SidebarWidget::panelWidth, height());
    // The line is there while the sidebar is meant to be visible, never animated.
    const int line = m_sidebarVisible ? 1 : 0;
    if (m_workArea)
        m_workArea->setGeometry(slot + line, 0, std::max(0, width() - slot - line), height());
    update();
}

void MainScreen::resizeEvent(QResizeEvent *)
{
    relayout();
}

void MainScreen::showEvent(QShowEvent *)
{
    // The shortcuts are the window's; taking the focus once makes the keyboard land here before
    // anything has been clicked. A part shown with the screen may have asked for it first (a
    // design canvas wants its tools' letters): children are shown before their parent hears of
    // it, and that part keeps it.
    if (!m_focusTaken) {
        m_focusTaken = true;
        if (QWidget *asked = window()->focusWidget(); !asked || !isAncestorOf(asked))
            setFocus(Qt::OtherFocusReason);
    }
}

void MainScreen::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.fillRect(rect(), colors.windowBackground);
    if (m_sidebarVisible)
        p.fillRect(QRect(qRound(m_slotWidth), 0, 1, height()), colors.panelDivider);
}
