#pragma once

#include <QWidget>

#include <optional>
#include <string>

class ControllerBridge;
class EditorTopBar;
class PageBody;
class PageHeader;
class QVBoxLayout;
class ThemeState;

namespace kivora {
enum class PageType;
struct PageRecord;
struct WorkspaceChanges;
} // namespace kivora

// The work area when the calendar is not shown: the top bar (sidebar button, breadcrumb, save
// state, favourite, search, new page) over the body of the current page's kind, or the welcome
// view when there is no current page. It re-syncs when the pages or the current page change;
// the title field is refilled only when another page becomes current, never while it is typed in.
class EditorScreen final : public QWidget {
    Q_OBJECT
public:
    EditorScreen(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent = nullptr);

    // The sidebar button's icon and tooltip follow the main screen's flag.
    void setSidebarVisible(bool visible);

signals:
    void toggleSidebarRequested();
    void searchRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void onChanged(const kivora::WorkspaceChanges &changes);
    void sync();
    void _syncTitle(const kivora::PageRecord &page);
    void giveTitleTheCaret();
    // Puts the body of `type` under the top bar, or the welcome view for no page; kept while
    // the kind stays the same.
    void showBody(std::optional<kivora::PageType> type);
    QWidget *_buildEmptyState();
    // Takes the header out of a body about to be dropped, so it lives on with the screen.
    void parkHeader();

    void _showEmojiPicker(const std::string &pageId);
    void createChildPage();
    void createTopLevelPage();

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    EditorTopBar *m_topBar = nullptr;
    PageHeader *m_header = nullptr;
    QVBoxLayout *m_area = nullptr;

    // What fills the area under the top bar: the current kind's body, or the welcome view.
    QWidget *m_content = nullptr;
    PageBody *m_body = nullptr; // m_content while a page is current
    std::optional<kivora::PageType> m_bodyType;
    // The page whose title the field was last filled from.
    std::optional<std::string> m_titlePageId;
    // A page just made waits for its title to take the caret with the placeholder selected.
    bool m_titleAwaitsCaret = false;
};
