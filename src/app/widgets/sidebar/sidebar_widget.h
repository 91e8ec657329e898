#pragma once

#include <QWidget>

#include <string>

class ControllerBridge;
class PageTreeView;
class QScrollArea;
class SaveStateButton;
class SidebarButton;
class ThemeState;
class WorkspaceHeader;

namespace kivora {
struct WorkspaceChanges;
}

// The panel at the left of the main screen, always 240 wide: the workspace name, the search,
// home and calendar buttons, favourites, the page tree and the trash, and the save-state button
// with its menu. Each part re-syncs from the controller when what it shows changes, keyed by
// page id, so expansion, hover and an edit of the name survive.
class SidebarWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 240;

    SidebarWidget(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent = nullptr);

signals:
    // The main screen answers these; the sidebar itself opens no panel of another screen.
    void searchRequested();
    void exportRequested(); // after "지금 저장" has saved and its menu has closed
    void importRequested();
    void markdownExportRequested(); // the whole workspace, into a folder
    void markdownImportRequested();
    // "Markdown으로 내보내기" in a page row's menu.
    void pageMarkdownExportRequested(const std::string &pageId);
    void settingsRequested();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void sync(const kivora::WorkspaceChanges &changes);
    void goHome();
    void openSaveMenu();
    // Runs `request` on the next turn, once the menu that asked has gone, if the panel is
    // still shown then.
    void afterMenuCloses(void (SidebarWidget::*request)());

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    WorkspaceHeader *m_header = nullptr;
    SidebarButton *m_searchButton = nullptr;
    SidebarButton *m_homeButton = nullptr;
    SidebarButton *m_calendarButton = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    PageTreeView *m_tree = nullptr;
    SaveStateButton *m_saveButton = nullptr;
};
