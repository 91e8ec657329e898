#pragma once

#include <QWidget>

#include <optional>
#include <string>

class BlockEditorWidget;
class ControllerBridge;
class EditorTopBar;
class NoteLayout;
class PageHeader;
class QVBoxLayout;
class ThemeState;

namespace kivora {
struct PageRecord;
}

// The work area when the calendar is not shown: the top bar (sidebar button, breadcrumb, save
// state, favourite, search, new page) over the layout of the current page's kind, or the
// welcome view when there is no current page. It re-syncs on every change of the controller;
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

private:
    // What fills the area under the top bar; kept while the kind stays the same.
    enum class LayoutKind { none, welcome, note, board, erd, design };

    void sync();
    void _syncTitle(const kivora::PageRecord &page);
    void showLayout(LayoutKind kind);
    QWidget *buildLayout(LayoutKind kind);
    QWidget *_buildEmptyState();
    QWidget *buildHeaderLayout(LayoutKind kind);
    // The board, ERD or design body; ERD and design bodies belong to one page each.
    void syncCanvasBody(LayoutKind kind, const std::string &pageId);
    // Takes the header out of a layout about to be dropped, so it lives on with the screen.
    void parkHeader();

    void _showEmojiPicker(const std::string &pageId);
    void createChildPage();
    void createTopLevelPage();
    void continueWriting();

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    EditorTopBar *m_topBar = nullptr;
    PageHeader *m_header = nullptr;
    QVBoxLayout *m_area = nullptr;

    LayoutKind m_kind = LayoutKind::none;
    QWidget *m_layout = nullptr;
    NoteLayout *m_note = nullptr;    // while the note layout shows
    BlockEditorWidget *m_blocks = nullptr; // the note's body, for one page
    QWidget *m_canvasBody = nullptr; // while the board, ERD or design layout shows
    std::string m_canvasBodyPageId;
    // The page whose title the field was last filled from.
    std::optional<std::string> m_titlePageId;
};
