/*
 * Builds the sidebar panel from header, action buttons, scrolling page tree and save button, and
 * connects them to the provider. Clicks go out either as calls on the provider or as signals for
 * the owner; the display changes only when the bridge reports changes, which sync() hands to the
 * widgets concerned. The save menu is created anew for each opening, and its choices are passed on
 * through afterMenuCloses().
 */
#include "widgets/sidebar/sidebar_widget.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/themed_menu.h"
#include "widgets/sidebar/page_tree_view.h"
#include "widgets/sidebar/save_state_button.h"
#include "widgets/sidebar/sidebar_button.h"
#include "widgets/sidebar/workspace_header.h"

#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int sideMargin = 6;
constexpr int actionButtonPadding = 6;
constexpr int bottomBarPadding = 6;
constexpr int saveMenuRise = 225; // the save menu opens upwards, over the panel

} // namespace

SidebarWidget::SidebarWidget(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme)
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(panelWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new WorkspaceHeader(bridge, theme, this);
    layout->addWidget(m_header);

    auto *actions = new QVBoxLayout;
    actions->setContentsMargins(sideMargin, 0, sideMargin, 4);
    actions->setSpacing(1);
    // Adds to the layout at once, so the order of the calls below is the order on screen. The
    // object name must be Latin-1.
    const auto addAction = [&](Icon icon, const QString &label, const char *name) {
        auto *button = new SidebarButton(icon, label, actionButtonPadding, theme, this);
        button->setObjectName(QString::fromLatin1(name));
        actions->addWidget(button);
        return button;
    };
    m_searchButton = addAction(Icon::search, QStringLiteral("검색"), "sidebarSearchButton");
    m_homeButton = addAction(Icon::home, QStringLiteral("홈"), "sidebarHomeButton");
    m_calendarButton = addAction(Icon::calendar, QStringLiteral("캘린더"), "sidebarCalendarButton");
    layout->addLayout(actions);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("sidebarScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setFocusPolicy(Qt::NoFocus); // the tree inside takes the keyboard
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tree sets its own size in fitToViewport(); a resizable scroll area would set it as well.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget() on the next line takes ownership.
    // setScrollArea() follows so that the tree can fit itself to the viewport and watch it for
    // resizes.
    m_tree = new PageTreeView(bridge, theme);
    m_scrollArea->setWidget(m_tree);
    m_tree->setScrollArea(m_scrollArea);
    // The only item with a stretch factor, so the tree takes the height the others leave.
    layout->addWidget(m_scrollArea, 1);

    auto *bottom = new QVBoxLayout;
    // The extra pixel on top is the row where paintEvent() draws the divider.
    bottom->setContentsMargins(sideMargin, bottomBarPadding + 1, sideMargin, bottomBarPadding);
    m_saveButton = new SaveStateButton(theme, this);
    m_saveButton->setObjectName(QStringLiteral("saveStateButton"));
    bottom->addWidget(m_saveButton);
    layout->addLayout(bottom);

    connect(m_searchButton, &QAbstractButton::clicked, this, &SidebarWidget::searchRequested);
    connect(m_homeButton, &QAbstractButton::clicked, this, &SidebarWidget::goHome);
    connect(m_calendarButton, &QAbstractButton::clicked, this,
            [this] { m_bridge.provider().navigateToCalendar(); });
    connect(m_saveButton, &QAbstractButton::clicked, this, &SidebarWidget::openSaveMenu);
    connect(m_tree, &PageTreeView::markdownExportRequested, this,
            &SidebarWidget::pageMarkdownExportRequested);
    connect(&bridge, &ControllerBridge::changed, this, &SidebarWidget::sync);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    // Comes last because sync() may write to the header, the calendar button, the tree and the
    // save button, which must all exist by then.
    sync(kivora::WorkspaceChanges::of(kivora::WorkspaceChanges::store));
}

void SidebarWidget::sync(const kivora::WorkspaceChanges &changes)
{
    using Change = kivora::WorkspaceChanges;
    const kivora::WorkspaceProvider &provider = m_bridge.provider();
    if (changes.has(Change::settings))
        m_header->setName(toQString(provider.store().workspaceName));
    // The click handler does not mark the button itself. It only asks the provider to navigate,
    // and the mark follows from the provider's state here.
    if (changes.has(Change::navigation))
        m_calendarButton->setActive(provider.showCalendar());
    // The tree shows the pages and marks the current one.
    if (changes.hasAny(Change::pages | Change::navigation))
        m_tree->sync();
    if (changes.has(Change::saveState))
        m_saveButton->setState(provider.saveState());
}

void SidebarWidget::goHome()
{
    kivora::WorkspaceProvider &provider = m_bridge.provider();
    // Home is the first root page. Without root pages the click does nothing.
    const auto roots = provider.rootPages();
    if (!roots.empty())
        provider.navigateToPage(roots.front()->id);
}

// Emits the given signal from the event loop and not from within the menu's own handler, so a
// receiver that opens a dialog does not do so while the menu is still closing. With this widget as
// the timer's context, the call is dropped if the widget is destroyed first, and a sidebar hidden
// in the meantime emits nothing.
void SidebarWidget::afterMenuCloses(void (SidebarWidget::*request)())
{
    QTimer::singleShot(0, this, [this, request] {
        if (isVisible())
            emit(this->*request)();
    });
}

void SidebarWidget::openSaveMenu()
{
    const QString markdownExport = QStringLiteral("워크스페이스를 Markdown으로 내보내기");
    // The width starts as the button's and may grow below. widthFor() measures the workspace
    // export label, so a longer entry added later has to be measured as well.
    ThemedMenu::Metrics metrics{m_saveButton->width(), 36, 15, TextRole::label, 8};
    // As wide as the button, unless an entry needs more: then it reaches over the work area.
    metrics.width = std::max(metrics.width, ThemedMenu::widthFor(metrics, markdownExport));
    auto *menu = new ThemedMenu(m_theme, metrics, this);
    menu->setObjectName(QStringLiteral("saveMenu"));
    QAction *saveNow =
        menu->addEntry(Icon::save, QStringLiteral("지금 저장"), ThemedMenu::Tone::plain,
                       ThemedMenu::Tone::plain, QStringLiteral("Ctrl+S"));
    saveNow->setObjectName(QStringLiteral("saveMenuSaveNow"));
    QAction *load = menu->addEntry(Icon::uploadFile, QStringLiteral("불러오기"));
    load->setObjectName(QStringLiteral("saveMenuImport"));
    menu->addSeparator();
    QAction *markdownOut = menu->addEntry(Icon::fileDownload, markdownExport);
    markdownOut->setObjectName(QStringLiteral("saveMenuMarkdownExport"));
    QAction *markdownIn = menu->addEntry(Icon::fileUpload, QStringLiteral("Markdown 가져오기"));
    markdownIn->setObjectName(QStringLiteral("saveMenuMarkdownImport"));
    menu->addSeparator();
    QAction *settings = menu->addEntry(Icon::settings, QStringLiteral("설정"));
    settings->setObjectName(QStringLiteral("saveMenuSettings"));

    // The save is requested right away, while exportRequested waits until the menu has closed.
    connect(saveNow, &QAction::triggered, this, [this] {
        m_bridge.provider().saveNow();
        afterMenuCloses(&SidebarWidget::exportRequested);
    });
    connect(load, &QAction::triggered, this,
            [this] { afterMenuCloses(&SidebarWidget::importRequested); });
    connect(markdownOut, &QAction::triggered, this,
            [this] { afterMenuCloses(&SidebarWidget::markdownExportRequested); });
    connect(markdownIn, &QAction::triggered, this,
            [this] { afterMenuCloses(&SidebarWidget::markdownImportRequested); });
    connect(settings, &QAction::triggered, this,
            [this] { afterMenuCloses(&SidebarWidget::settingsRequested); });
    // The action's signal comes after the menu has hidden; deleting later lets it arrive.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    // Places the menu's top left corner saveMenuRise pixels above the button's top edge. popup()
    // returns at once, so the menu outlives this function and relies on the connection above for
    // its deletion.
    menu->popup(m_saveButton->mapToGlobal(QPoint(0, -saveMenuRise)));
}

void SidebarWidget::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.fillRect(rect(), colors.sidebarBg);
    // Must match the bottom layout's top margin of bottomBarPadding + 1. With the button at 700
    // the line falls on 693, the first pixel of that margin, and 694 to 699 remain as padding.
    const int lineY = m_saveButton->geometry().top() - bottomBarPadding - 1;
    p.fillRect(QRect(0, lineY, width(), 1), colors.panelDivider);
}
