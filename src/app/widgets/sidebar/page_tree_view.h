#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ControllerBridge;
class QMenu;
class QScrollArea;
class ThemeState;

namespace kivora {
struct PageRecord;
}

enum class SidebarSection { favorites, pages, trash };

// The scrolling part of the sidebar: favourites, the page tree with its "새 페이지" button, and
// the trash, painted as one widget. relayout() walks the controller's lists into one vector of
// rows; painting and every hit test read that vector, so a workspace of thousands of pages costs
// one widget and only the rows on screen are painted.
//
// A row is known by its path: the section and the page ids from the section's top down to it.
// Expansion, hover and the keyboard's row are kept by path across re-syncs, and the same page
// shown under favourites and in the tree has two independent rows.
class PageTreeView final : public QWidget {
    Q_OBJECT
public:
    enum class Part { none, row, arrow, title, plus, more, restore, remove };

    PageTreeView(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent = nullptr);

    // Re-reads the controller's lists and repaints.
    void sync();
    // The scroll area showing this view: the view takes the viewport's width and scrolls the
    // keyboard's row into sight.
    void setScrollArea(QScrollArea *area);

    // Where a part of the first row of `pageId` in `section` lies, in this widget's coordinates.
    // Empty when there is no such row or the part is not shown: the arrow of a page without
    // visible children, the buttons of a row that is neither hovered, focused nor current.
    // The keyboard scrolls with it; tests click with it.
    QRect partRect(SidebarSection section, std::string_view pageId, Part part = Part::row) const;
    // The section's title row; empty when the section is not shown.
    QRect sectionHeaderRect(SidebarSection section) const;
    // The section's title as shown ("휴지통 (2)"); empty when the section is not shown.
    QString sectionTitle(SidebarSection section) const;
    QRect newPageButtonRect() const;
    bool isSectionExpanded(SidebarSection section) const;
    int contentHeight() const { return m_contentHeight; }
    int rowCount() const { return int(m_rows.size()); }
    // The context menu of a page row while it is open.
    QMenu *contextMenu() const;

signals:
    // "Markdown으로 내보내기" was chosen in the page's menu, which has closed.
    void markdownExportRequested(const std::string &pageId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void moveEvent(QMoveEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind : unsigned char { header, page, newPage, trash };

    struct Row {
        Row(Kind kind, SidebarSection section) : kind(kind), section(section) {}
        Kind kind;
        SidebarSection section;
        int depth = 0;
        int top = 0;
        int height = 0;
        std::string pageId;
        std::string path;
        QString title;
        QString icon;
        bool hasChildren = false;
        bool expanded = false;
        bool current = false;
    };

    struct Hit {
        int row = -1;
        Part part = Part::none;
        friend bool operator==(const Hit &, const Hit &) = default;
    };

    struct Elided {
        QString title;
        int width = 0;
        bool bold = false;
        QString text;
    };

    void relayout();
    void addPageRows(const kivora::PageRecord &page, SidebarSection section, int depth,
                     const std::string &parentPath,
                     std::vector<const kivora::PageRecord *> &ancestors, int &y);
    void fitToViewport();

    QRect rowBox(const Row &row) const;
    QRect partBox(const Row &row, Part part) const;
    bool showsButtons(int index) const;
    bool showsPart(int index, Part part) const;
    Hit hitTest(QPoint pos) const;
    int indexOfPath(std::string_view path) const;
    int firstRowBelow(int y) const;
    const QString &elidedTitle(const Row &row, const QFont &font, int width, bool bold) const;

    void paintRow(QPainter &p, int index) const;
    void paintSmallButton(QPainter &p, int index, Part part, int iconSize) const;

    void activate(Hit hit);
    void toggleExpanded(int index);
    void openContextMenu(int index);
    // Moves the page to the trash, with an offer to take that back.
    void moveToTrash(const std::string &pageId);
    void askForNewPage(std::optional<std::string> parentId, std::string parentPath);
    void setHover(Hit hit);
    void refreshHoverFromCursor();
    void setFocusRow(int index);

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    QScrollArea *m_scrollArea = nullptr;
    QPointer<QMenu> m_contextMenu;

    std::vector<Row> m_rows; // filled by relayout(), top to bottom; read by paint and hits
    int m_contentHeight = 0;
    bool m_sectionExpanded[3] = {true, true, false};
    std::unordered_set<std::string> m_expandedPaths;
    mutable std::unordered_map<std::string, Elided> m_elided; // by row path

    Hit m_hover;
    // What the button went down on, by path: a re-sync between press and release (a save
    // finishing) must not lose the click.
    std::string m_pressedPath;
    Part m_pressedPart = Part::none;
    std::optional<QPoint> m_mousePos; // while the pointer is over the view
    int m_focusRow = -1;
    std::string m_focusPath;
    bool m_keyboardActive = false; // the focus row shows only while the keyboard drives
};
