// The page tree's answers to the pointer and the keyboard: hover, clicks on rows and their
// buttons, the row's context menu, the page type dialog, and moving through the rows by key.

#include "widgets/sidebar/page_tree_view.h"

#include "controller_bridge.h"
#include "models/page_model.h"
#include "providers/workspace_provider.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/guarded.h"
#include "widgets/common/painted_button.h"
#include "widgets/common/themed_menu.h"
#include "widgets/common/undo_offer.h"
#include "widgets/page_type_dialog.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>

#include <utility>

namespace {

constexpr QPoint contextMenuPlace(200, 100); // in the window, whichever row asked

} // namespace

// --- pointer

void PageTreeView::setHover(Hit hit)
{
    // Mouse moves within one part of a row end here and cause no repaint.
    if (hit == m_hover)
        return;
    // The stored hover may be -1, or may point past the end once the tree has fewer rows, so the
    // index is checked before use. The box grows by 1 px on each side: one 28 px high refreshes 30
    // px.
    const auto repaintRow = [this](int index) {
        if (index >= 0 && index < int(m_rows.size()))
            update(rowBox(m_rows[std::size_t(index)]).adjusted(-1, -1, 1, 1));
    };
    // The row that loses the hover is scheduled before m_hover is overwritten, the row that gains
    // it afterwards.
    repaintRow(m_hover.row);
    m_hover = hit;
    repaintRow(m_hover.row);
}

// Works out the hover without a mouse event, for when rows have moved under a pointer that stood
// still. An empty m_mousePos means the pointer has left, and clears the hover.
void PageTreeView::refreshHoverFromCursor()
{
    if (!m_mousePos) {
        setHover({});
        return;
    }
    // If the view itself has moved, the last event's position no longer fits the pointer, so the
    // real cursor position is used while the pointer is over the view.
    if (underMouse())
        m_mousePos = mapFromGlobal(QCursor::pos());
    setHover(hitTest(*m_mousePos));
}

void PageTreeView::mouseMoveEvent(QMouseEvent *event)
{
    m_mousePos = event->position().toPoint();
    setHover(hitTest(*m_mousePos));
}

void PageTreeView::leaveEvent(QEvent *)
{
    // Forgetting the position keeps a later refreshHoverFromCursor() from bringing the hover back.
    m_mousePos.reset();
    setHover({});
}

// First half of a click: notes which part of which row was pressed and moves the focus row there.
// The action itself waits for mouseReleaseEvent().
void PageTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_mousePos = event->position().toPoint();
    const Hit pressed = hitTest(*m_mousePos);
    // Using the mouse switches off the keyboard highlight, which may be on a row far from the
    // pointer, so the whole view is repainted.
    if (m_keyboardActive) {
        m_keyboardActive = false;
        update();
    }
    m_pressedPart = pressed.part;
    // The row is remembered by path and not by index, because a new layout between press and
    // release can put another row at the same index.
    m_pressedPath.clear();
    if (pressed.row >= 0) {
        m_focusRow = pressed.row;
        m_focusPath = m_pressedPath = m_rows[std::size_t(pressed.row)].path;
    }
}

void PageTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const Hit released = hitTest(event->position().toPoint());
    // Taking the path out means that one press can lead to one action at most.
    const std::string pressedPath = std::exchange(m_pressedPath, std::string());
    // Press and release must agree on both row and part: pressing the arrow and letting go over
    // the title does nothing.
    if (released.row >= 0 && released.part == m_pressedPart &&
        m_rows[std::size_t(released.row)].path == pressedPath)
        activate(released);
}

void PageTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu asked for with the mouse belongs to the row under the pointer, one asked for by
    // keyboard to the focus row. Either can be -1, for no row.
    const int index =
        event->reason() == QContextMenuEvent::Mouse ? hitTest(event->pos()).row : m_focusRow;
    if (index >= 0 && m_rows[std::size_t(index)].kind == Kind::page)
        openContextMenu(index);
}

QMenu *PageTreeView::contextMenu() const
{
    return m_contextMenu;
}

// --- actions

void PageTreeView::activate(Hit hit)
{
    // The caller must pass an existing row. `row` points into m_rows, which relayout() fills
    // again, so it must not be used after that call.
    const Row &row = m_rows[std::size_t(hit.row)];
    kivora::WorkspaceProvider &provider = m_bridge.provider();
    switch (row.kind) {
    case Kind::header:
        m_sectionExpanded[int(row.section)] = !row.expanded;
        relayout();
        return;
    case Kind::newPage:
        askForNewPage(std::nullopt, {});
        return;
    case Kind::trash:
        if (hit.part == Part::restore)
            provider.restorePage(row.pageId);
        else if (hit.part == Part::remove)
            provider.deletePermanently(row.pageId);
        return; // the row itself does not react
    case Kind::page:
        break;
    }
    // Parts without an action of their own, such as the title, open the page.
    switch (hit.part) {
    case Part::arrow:
        toggleExpanded(hit.row);
        return;
    case Part::plus:
        askForNewPage(row.pageId, row.path);
        return;
    case Part::more:
        openContextMenu(hit.row);
        return;
    default:
        provider.navigateToPage(row.pageId);
        return;
    }
}

// Open rows are remembered by path, so the state survives a relayout() that changes the indexes. A
// row without children is left alone.
void PageTreeView::toggleExpanded(int index)
{
    const Row &row = m_rows[std::size_t(index)];
    if (!row.hasChildren)
        return;
    if (row.expanded)
        m_expandedPaths.erase(row.path);
    else
        m_expandedPaths.insert(row.path);
    relayout();
}

// Both arguments are taken and captured by value, since the callback runs when the dialog answers
// and the row may be gone by then.
void PageTreeView::askForNewPage(std::optional<std::string> parentId, std::string parentPath)
{
    // The dialog only answers while this view exists and is shown.
    showPageTypeDialog(this, m_theme, [this, parentId, parentPath](kivora::PageType type) {
        if (parentId) {
            if (indexOfPath(parentPath) < 0)
                return; // the row went away while the dialog was open
            // The new child becomes the current page; open its parent so it can be seen.
            m_expandedPaths.insert(parentPath);
        }
        // The parent is marked open first, so a layout made for the new page already finds it
        // open.
        m_bridge.createPage(type, parentId);
    });
}

void PageTreeView::openContextMenu(int index)
{
    const Row &row = m_rows[std::size_t(index)];
    // The store is asked again because the row is only a copy made at the last layout; if the page
    // is gone, no menu opens.
    const kivora::PageRecord *page = m_bridge.provider().store().pages.find(row.pageId);
    if (!page)
        return;
    // One menu at a time: closing the old one makes it delete itself through aboutToHide, and the
    // pointer is then free for the new one.
    if (m_contextMenu)
        m_contextMenu->close();

    auto *menu = new ThemedMenu(m_theme, {220, 48, 18, TextRole::bodyMedium, 12}, this);
    menu->setObjectName(QStringLiteral("pageContextMenu"));
    using Tone = ThemedMenu::Tone;
    QAction *favorite =
        page->isFavorite
            ? menu->addEntry(Icon::star, QStringLiteral("즐겨찾기 해제"), Tone::favorite)
            : menu->addEntry(Icon::starOutline, QStringLiteral("즐겨찾기"));
    favorite->setObjectName(QStringLiteral("pageMenuFavorite"));
    QAction *markdown = menu->addEntry(Icon::fileDownload, QStringLiteral("Markdown으로 내보내기"));
    markdown->setObjectName(QStringLiteral("pageMenuMarkdownExport"));
    menu->addSeparator();
    QAction *remove = menu->addEntry(Icon::deleteBin, QStringLiteral("삭제"), Tone::destructive,
                                     Tone::destructive);
    remove->setObjectName(QStringLiteral("pageMenuDelete"));

    // The actions fire later, when `row` may no longer be valid, so they capture a copy of the id.
    const std::string pageId = row.pageId;
    connect(favorite, &QAction::triggered, this,
            [this, pageId] { m_bridge.provider().toggleFavorite(pageId); });
    connect(remove, &QAction::triggered, this, [this, pageId] { moveToTrash(pageId); });
    // On the next turn: the save dialog runs an event loop of its own, which must not start
    // inside the menu's.
    connect(markdown, &QAction::triggered, this, [this, pageId] {
        QTimer::singleShot(0, this, [this, pageId] { emit markdownExportRequested(pageId); });
    });
    // The action's signal comes after the menu has hidden; deleting later lets it arrive.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_contextMenu = menu;
    // popup() returns at once. In a window whose content starts at (300, 200) on the screen, the
    // menu is asked to open at (500, 300).
    menu->popup(window()->mapToGlobal(contextMenuPlace));
}

// --- keyboard

void PageTreeView::moveToTrash(const std::string &pageId)
{
    const kivora::PageRecord *page = m_bridge.provider().store().pages.find(pageId);
    if (!page)
        return;
    // Read before the page is archived, as the record pointer should not be relied on afterwards.
    // The offer to undo appears only when guarded() returns true.
    const QString title = pageTitleText(*page);
    if (guarded(this, m_theme, [&] { m_bridge.provider().archivePage(pageId); }))
        offerUndo(this, m_bridge, m_theme, QStringLiteral("휴지통으로 옮겼습니다"), title);
}

void PageTreeView::setFocusRow(int index)
{
    if (m_rows.empty())
        return;
    // Callers may step past either end: with 10 rows, -1 becomes 0 and 10 becomes 9.
    index = std::clamp(index, 0, int(m_rows.size()) - 1);
    const int previous = m_focusRow;
    m_focusRow = index;
    m_focusPath = m_rows[std::size_t(index)].path;
    m_keyboardActive = true;
    // Both rows need painting, one to lose the highlight and one to gain it. The old index can be
    // -1 or out of range after a new layout.
    for (int changed : {previous, index})
        if (changed >= 0 && changed < int(m_rows.size()))
            update(rowBox(m_rows[std::size_t(changed)]).adjusted(-1, -1, 1, 1));
    if (m_scrollArea) {
        const QRect box = rowBox(m_rows[std::size_t(index)]);
        // The margin is counted from the row's centre: for a 28 px box it is 14 + 4 = 18 px, which
        // shows the whole row and 4 px above and below it.
        m_scrollArea->ensureVisible(box.center().x(), box.center().y(), 0, box.height() / 2 + 4);
    }
}

void PageTreeView::focusInEvent(QFocusEvent *event)
{
    // A click also gives the view focus, but mousePressEvent() picks the row then, with no
    // keyboard highlight.
    if (isKeyboardFocus(event)) {
        if (m_focusRow < 0) {
            // Start on the current page's row in the tree when there is one.
            int start = 0;
            // Only the pages section counts, so a current row elsewhere is passed over. If no row
            // matches, the focus starts at row 0.
            for (std::size_t i = 0; i < m_rows.size(); ++i)
                if (m_rows[i].current && m_rows[i].section == SidebarSection::pages)
                    start = int(i);
            setFocusRow(start);
        } else {
            setFocusRow(m_focusRow);
        }
    }
    update();
}

void PageTreeView::focusOutEvent(QFocusEvent *)
{
    // paintRow() checks hasFocus(), so a repaint is enough to hide the highlight; the focus row is
    // kept for when focus returns.
    update();
}

void PageTreeView::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys on the number pad, and the normal ones on macOS, carry the keypad modifier.
    // Without masking it they would be turned away as key combinations below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Has to come before the modifier test, which would pass Shift+F10 on to QWidget.
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        if (m_focusRow >= 0 && m_rows[std::size_t(m_focusRow)].kind == Kind::page)
            openContextMenu(m_focusRow);
        return;
    }
    if (modifiers != Qt::NoModifier || m_rows.empty())
        return QWidget::keyPressEvent(event);

    if (m_focusRow < 0 || !m_keyboardActive) {
        // The first key after a click shows where the keyboard is before moving it.
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            setFocusRow(std::max(m_focusRow, 0));
            return;
        }
    }
    // Keys such as Enter can arrive with no focus row yet; -1 then becomes row 0.
    const int index = std::clamp(m_focusRow, 0, int(m_rows.size()) - 1);
    const Row &row = m_rows[std::size_t(index)];
    kivora::WorkspaceProvider &provider = m_bridge.provider();
    switch (event->key()) {
    case Qt::Key_Up:
        setFocusRow(index - 1);
        return;
    case Qt::Key_Down:
        setFocusRow(index + 1);
        return;
    case Qt::Key_Home:
        setFocusRow(0);
        return;
    case Qt::Key_End:
        setFocusRow(int(m_rows.size()) - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        m_focusRow = index;
        // The trash row's own action is restoring; deleting for good takes the Delete key.
        activate({index, row.kind == Kind::trash ? Part::restore : Part::row});
        return;
    // Right opens what is closed. On a page that is already open it moves to the row below, where
    // the children begin.
    case Qt::Key_Right:
        if (row.kind == Kind::header && !row.expanded)
            activate({index, Part::row});
        else if (row.kind == Kind::page && row.hasChildren && !row.expanded)
            toggleExpanded(index);
        else if (row.kind == Kind::page && row.expanded)
            setFocusRow(index + 1);
        return;
    case Qt::Key_Left:
        if (row.kind == Kind::header && row.expanded) {
            activate({index, Part::row});
        } else if (row.kind == Kind::page && row.expanded) {
            toggleExpanded(index);
        } else if (row.kind == Kind::page || row.kind == Kind::trash) {
            // Up to the parent row, or the section's title from the top level.
            int parent = index - 1;
            // With a header followed by pages of depth 0, 1 and 1, Left on the last page skips its
            // sibling of equal depth and stops at the depth 0 page. Left on that page goes on to
            // the header. Row 0 ends the search in any case.
            while (parent > 0 && !(m_rows[std::size_t(parent)].kind == Kind::header ||
                                   (m_rows[std::size_t(parent)].kind == Kind::page &&
                                    m_rows[std::size_t(parent)].depth < row.depth)))
                --parent;
            setFocusRow(parent);
        }
        return;
    // The same key does two things: a page goes to the trash with an offer to undo, and a row
    // already in the trash is deleted for good.
    case Qt::Key_Delete:
        if (row.kind == Kind::page)
            moveToTrash(row.pageId);
        else if (row.kind == Kind::trash)
            provider.deletePermanently(row.pageId);
        return;
    case Qt::Key_Menu:
        if (row.kind == Kind::page)
            openContextMenu(index);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
