/*
 * Flattens the provider's favourites, page tree and archived pages into m_rows, ordered from top
 * to bottom, and answers every geometry question from that vector. sync() runs relayout(), which
 * rebuilds the rows, finds the keyboard's row again by its path, resizes the view, refreshes the
 * hover and repaints, in that order. A row stores only its top and height; rowBox() and partBox()
 * work out the rest from the current width. hitTest() and partRect() both ask showsPart() first,
 * so a button that is not shown can be neither hit nor located.
 */
#include "widgets/sidebar/page_tree_view.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/sidebar/page_tree_metrics.h"
#include "widgets/sidebar/sidebar_button.h"

#include <QEvent>
#include <QScrollArea>

#include <algorithm>

using namespace pagetree;

namespace {

// The enumerator's value is the index into m_sectionExpanded, so the order of SidebarSection and
// that array's initial values belong together: trash is 2 and starts folded.
int sectionIndex(SidebarSection section)
{
    return int(section);
}

const char *sectionPrefix(SidebarSection section)
{
    switch (section) {
    case SidebarSection::favorites:
        return "fav";
    case SidebarSection::pages:
        return "tree";
    case SidebarSection::trash:
        return "trash";
    }
    return "";
}

QRect centredSquare(int left, const QRect &row, int size)
{
    // The integer division puts an odd spare pixel below the square: a 16 pixel square in a 29
    // pixel row starts 6 down and leaves 7 under it.
    return {left, row.top() + (row.height() - size) / 2, size, size};
}

} // namespace

PageTreeView::PageTreeView(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme)
{
    setObjectName(QStringLiteral("sidebarTree"));
    // Without tracking, Qt sends move events only while a button is held, and the hover would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("페이지"));
    // A theme change alters no row, so a repaint does and relayout() is not needed. qOverload
    // picks the update() without arguments.
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void PageTreeView::setScrollArea(QScrollArea *area)
{
    m_scrollArea = area;
    // The viewport's resize events do not reach this widget by themselves; eventFilter() picks
    // them up there.
    if (area)
        area->viewport()->installEventFilter(this);
    fitToViewport();
}

void PageTreeView::sync()
{
    relayout();
}

// --- layout

void PageTreeView::relayout()
{
    const kivora::WorkspaceProvider &provider = m_bridge.provider();
    // From here to the end of the function, the row indices in m_hover and m_focusRow still refer
    // to the old rows. Nothing may look up a row through them before they are set again below.
    m_rows.clear();
    int y = topPadding;

    const auto addHeader = [&](SidebarSection section, QString title) {
        Row row{Kind::header, section};
        row.top = y;
        row.height = headerHeight;
        // The leading # keeps a header's path apart from page paths: "#trash" is the header,
        // "trash/" plus an id is a row beneath it.
        row.path = std::string("#") + sectionPrefix(section);
        row.title = std::move(title);
        row.expanded = m_sectionExpanded[sectionIndex(section)];
        m_rows.push_back(std::move(row));
        y += headerHeight;
    };

    // One vector serves all the walks below. Each addPageRows() call pops what it pushed, so it is
    // empty again before the next root page.
    std::vector<const kivora::PageRecord *> ancestors;
    const std::vector<const kivora::PageRecord *> favorites = provider.favoritePages();
    if (!favorites.empty()) {
        addHeader(SidebarSection::favorites, QStringLiteral("즐겨찾기"));
        if (isSectionExpanded(SidebarSection::favorites))
            for (const kivora::PageRecord *page : favorites)
                addPageRows(*page, SidebarSection::favorites, 0, "fav", ancestors, y);
        // The gap follows the header even when the section is folded; without favourites, neither
        // takes up space.
        y += favoritesGap;
    }

    addHeader(SidebarSection::pages, QStringLiteral("페이지"));
    if (isSectionExpanded(SidebarSection::pages)) {
        for (const kivora::PageRecord *page : provider.treeRootPages())
            addPageRows(*page, SidebarSection::pages, 0, "tree", ancestors, y);
        // This row belongs to the pages section and goes away when that is folded. Its pageId
        // stays empty.
        Row button{Kind::newPage, SidebarSection::pages};
        button.top = y;
        button.height = sidebarButtonHeight;
        button.path = "#new";
        button.title = QStringLiteral("새 페이지");
        m_rows.push_back(std::move(button));
        y += sidebarButtonHeight;
    }
    y += pagesGap;

    const std::vector<const kivora::PageRecord *> archived = provider.archivedPages();
    if (!archived.empty()) {
        addHeader(SidebarSection::trash, QStringLiteral("휴지통 (%1)").arg(archived.size()));
        if (isSectionExpanded(SidebarSection::trash)) {
            for (const kivora::PageRecord *page : archived) {
                Row row{Kind::trash, SidebarSection::trash};
                row.top = y;
                row.height = trashRowHeight;
                row.pageId = page->id;
                row.path = "trash/" + page->id;
                row.title = pageTitleText(*page);
                row.icon = pageIconText(*page);
                m_rows.push_back(std::move(row));
                y += trashRowHeight;
            }
        }
    }
    m_contentHeight = y + bottomSpace;

    // Rows come and go around the keyboard's row; it stays on its path, or near where it was.
    if (!m_focusPath.empty()) {
        const int found = indexOfPath(m_focusPath);
        // If the path is gone, the old index is kept but held inside the list: row 7 of a list
        // that now has 5 rows becomes row 4. The next line then adopts that row's path, so later
        // re-syncs follow the new row.
        m_focusRow = found >= 0 ? found : std::min(m_focusRow, int(m_rows.size()) - 1);
        m_focusPath = m_focusRow >= 0 ? m_rows[std::size_t(m_focusRow)].path : std::string();
    }
    // Keep the cache from growing without end as pages come and go.
    if (m_elided.size() > 4 * m_rows.size() + 256)
        m_elided.clear();

    // The resize comes first because row boxes depend on width(), which the hover's hit test
    // reads. The explicit update() is needed too: when the size stays the same there is no resize
    // event to cause a repaint.
    fitToViewport();
    refreshHoverFromCursor();
    update();
}

void PageTreeView::addPageRows(const kivora::PageRecord &page, SidebarSection section, int depth,
                               const std::string &parentPath,
                               std::vector<const kivora::PageRecord *> &ancestors, int &y)
{
    const kivora::WorkspaceProvider &provider = m_bridge.provider();
    const std::string &pageId = page.id;
    // Fetched for folded rows as well, since whether there are children decides if the row gets an
    // arrow.
    const std::vector<const kivora::PageRecord *> children = provider.visibleChildren(pageId);

    Row row{Kind::page, section};
    row.depth = depth;
    row.top = y;
    row.height = pageRowHeight;
    row.pageId = pageId;
    row.path = parentPath + '/' + pageId;
    row.title = pageTitleText(page);
    row.icon = pageIconText(page);
    row.hasChildren = !children.empty();
    // A page without visible children never counts as expanded, even if its path is still in the
    // set. The walk leaves the set alone, so the row can open again when children return.
    row.expanded = row.hasChildren && m_expandedPaths.contains(row.path);
    row.current = provider.currentPageId() == pageId;
    // Copied out before the move below empties the row; the recursion still needs both values.
    const bool expanded = row.expanded;
    const std::string path = row.path;
    m_rows.push_back(std::move(row));
    y += pageRowHeight;

    if (!expanded)
        return;
    // A damaged document may list a page among its own descendants; such a child is left out
    // rather than repeated without end.
    ancestors.push_back(&page);
    // Ancestors are compared by address. With A open above B and B listing A as a child, A is
    // found in the vector and skipped. A page under two separate parents still gets a row in each
    // place.
    for (const kivora::PageRecord *child : children)
        if (std::find(ancestors.begin(), ancestors.end(), child) == ancestors.end())
            addPageRows(*child, section, depth + 1, path, ancestors, y);
    ancestors.pop_back();
}

void PageTreeView::fitToViewport()
{
    if (!m_scrollArea)
        return;
    const QSize viewport = m_scrollArea->viewport()->size();
    // The view is never shorter than the viewport: 400 pixels of rows in a 600 pixel viewport give
    // a height of 600, so the empty space under the last row still belongs to this widget.
    const QSize wanted(viewport.width(), std::max(m_contentHeight, viewport.height()));
    if (size() != wanted)
        resize(wanted);
}

bool PageTreeView::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches the resize; the event goes on to the viewport as usual. The null check comes
    // first because setScrollArea() accepts null.
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        fitToViewport();
    return QWidget::eventFilter(watched, event);
}

void PageTreeView::resizeEvent(QResizeEvent *)
{
    // Row boxes take the width when they are read and shortened titles are cached per width,
    // so a repaint is all a new width needs.
    update();
}

void PageTreeView::moveEvent(QMoveEvent *)
{
    // Scrolling moves the view under a pointer that stands still.
    refreshHoverFromCursor();
}

// --- geometry

QRect PageTreeView::rowBox(const Row &row) const
{
    return {sideMargin, row.top, width() - 2 * sideMargin, row.height};
}

QRect PageTreeView::partBox(const Row &row, Part part) const
{
    const QRect box = rowBox(row);
    switch (row.kind) {
    case Kind::header: {
        const QRect arrow = centredSquare(box.left() + rowLeftInset, box, arrowBoxSize);
        if (part == Part::arrow)
            return arrow;
        // QRect::right() is the last pixel inside, so + 5 leaves four free pixels: an arrow ending
        // at 25 puts the title at 30.
        if (part == Part::title)
            return {arrow.right() + 5, box.top(), box.right() - arrow.right() - 5, box.height()};
        return box;
    }
    case Kind::page: {
        const int left = box.left() + row.depth * depthIndent + rowLeftInset;
        const QRect arrow = centredSquare(left, box, arrowBoxSize);
        // The + 1 turns the last pixel into the outer edge. With a box from 6 to 233, an inset of
        // 4 and a button of 20, the button starts at 234 - 4 - 20 = 210, covers 210 to 229 and
        // leaves exactly 4 pixels.
        const QRect more =
            centredSquare(box.right() + 1 - rowRightInset - smallButtonSize, box, smallButtonSize);
        const QRect plus = more.translated(-smallButtonSize - smallButtonGap, 0);
        switch (part) {
        case Part::arrow:
            return arrow;
        case Part::plus:
            return plus;
        case Part::more:
            return more;
        case Part::title: {
            // The arrow's place is kept even for pages without children, so titles of one depth
            // line up. The box runs on beneath the plus and more buttons, which are not always
            // shown.
            const int titleLeft = arrow.right() + 1 + iconGap + arrowBoxSize + titleGap;
            return {titleLeft, box.top(), box.right() - rowRightInset - titleLeft, box.height()};
        }
        default:
            return box;
        }
    }
    case Kind::trash: {
        const QRect remove =
            centredSquare(box.right() + 1 - rowRightInset - smallButtonSize, box, smallButtonSize);
        const QRect restore = remove.translated(-smallButtonSize - smallButtonGap, 0);
        switch (part) {
        case Part::restore:
            return restore;
        case Part::remove:
            return remove;
        case Part::title: {
            const int titleLeft = box.left() + trashLeftInset + trashEmojiBox + trashTitleGap;
            // Trash rows always show their buttons, so the title stops short of them: with restore
            // at 186 and the title at 40, the width is 142 and pixels 182 to 185 stay free.
            return {titleLeft, box.top(), restore.left() - 4 - titleLeft, box.height()};
        }
        default:
            return box;
        }
    }
    case Kind::newPage:
        return box;
    }
    return box;
}

// The index must be a valid row. The keyboard's row counts only while the keyboard drives and the
// view has the focus.
bool PageTreeView::showsButtons(int index) const
{
    const Row &row = m_rows[std::size_t(index)];
    return row.current || m_hover.row == index ||
           (index == m_focusRow && m_keyboardActive && hasFocus());
}

// Headers and the new page row have no parts here, not even Part::row; hitTest() reports them as
// Part::row without asking.
bool PageTreeView::showsPart(int index, Part part) const
{
    const Row &row = m_rows[std::size_t(index)];
    switch (part) {
    case Part::row:
    case Part::title:
        return row.kind == Kind::page || row.kind == Kind::trash;
    case Part::arrow:
        return row.kind == Kind::page && row.hasChildren;
    case Part::plus:
    case Part::more:
        return row.kind == Kind::page && showsButtons(index);
    case Part::restore:
    case Part::remove:
        return row.kind == Kind::trash;
    case Part::none:
        break;
    }
    return false;
}

int PageTreeView::firstRowBelow(int y) const
{
    // A binary search, valid because relayout() stacks rows without overlap. The bottom edge is
    // exclusive: for a row at 4 with height 28, y = 32 already belongs to the next one. Below the
    // last row the result is m_rows.size().
    const auto it = std::partition_point(m_rows.begin(), m_rows.end(),
                                         [y](const Row &row) { return row.top + row.height <= y; });
    return int(it - m_rows.begin());
}

PageTreeView::Hit PageTreeView::hitTest(QPoint pos) const
{
    const int index = firstRowBelow(pos.y());
    if (index >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[std::size_t(index)];
    // In a gap between sections the search yields the row after the gap, so the top must be
    // checked as well. rowBox() also rules out the side margins.
    if (pos.y() < row.top || !rowBox(row).contains(pos))
        return {};
    // Later parts win: the buttons lie over the row.
    for (Part part : {Part::more, Part::plus, Part::arrow, Part::restore, Part::remove}) {
        if (showsPart(index, part) && partBox(row, part).contains(pos))
            return {index, part};
    }
    return {index, Part::row};
}

int PageTreeView::indexOfPath(std::string_view path) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].path == path)
            return int(i);
    return -1;
}

QRect PageTreeView::partRect(SidebarSection section, std::string_view pageId, Part part) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        // The kind check keeps an empty pageId from matching a header or the new page row, whose
        // ids are empty too.
        if (row.section != section || row.pageId != pageId ||
            (row.kind != Kind::page && row.kind != Kind::trash))
            continue;
        // The first matching row decides: if it hides the part, the result is empty and no later
        // row is tried.
        return showsPart(int(i), part) ? partBox(row, part) : QRect();
    }
    return {};
}

QRect PageTreeView::sectionHeaderRect(SidebarSection section) const
{
    for (const Row &row : m_rows)
        if (row.kind == Kind::header && row.section == section)
            return rowBox(row);
    return {};
}

QString PageTreeView::sectionTitle(SidebarSection section) const
{
    for (const Row &row : m_rows)
        if (row.kind == Kind::header && row.section == section)
            return row.title;
    return {};
}

QRect PageTreeView::newPageButtonRect() const
{
    for (const Row &row : m_rows)
        if (row.kind == Kind::newPage)
            return rowBox(row);
    return {};
}

bool PageTreeView::isSectionExpanded(SidebarSection section) const
{
    // Reads the flag and not the rows, so it also answers for a section that has no header at the
    // moment.
    return m_sectionExpanded[sectionIndex(section)];
}
