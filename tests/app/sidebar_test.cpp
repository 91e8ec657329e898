/*
 * Drives the sidebar with synthetic mouse, keyboard and input-method events, then checks what it
 * shows and what the workspace provider holds. Each test builds its own SidebarFixture, so no
 * state passes from one test to the next. Rows are found by page title through the tree's part
 * rectangles, and an empty rectangle means the part is not laid out. A click changes the store at
 * once, while the panel catches up on a later turn of the event loop, which is why nextTurn()
 * stands between a change and a look at the widgets.
 */
#include "controller_bridge.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"
#include "widgets/sidebar/page_tree_view.h"
#include "widgets/sidebar/save_state_button.h"
#include "widgets/sidebar/sidebar_button.h"
#include "widgets/sidebar/sidebar_widget.h"
#include "widgets/sidebar/workspace_header.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <memory>
#include <tuple>

using kivora::PageType;
using kivora::WorkspaceStore;
using Part = PageTreeView::Part;

namespace {

// Used for the window and for the sidebar in it, so the panel spans the window from top to bottom.
constexpr int windowHeight = 560;

// A sidebar in a window of its own over a live controller. Without a seed the controller starts
// with the default workspace: "시작하기" (current), and "프로젝트" holding "노트".
struct SidebarFixture {
    // An empty std::function counts as no seed: nothing is written to the preferences before the
    // provider starts.
    explicit SidebarFixture(const std::function<void(WorkspaceStore &)> &seed = {})
    {
        if (seed) {
            // The seeded store goes into the preferences as JSON, so its pages reach the provider
            // through its own loading instead of being put into it directly.
            WorkspaceStore store = WorkspaceStore::create(workspace.clock);
            seed(store);
            workspace.preferences.write(kivora::StorageService::storageKey, store.toJsonText());
        }
        // Has to come after the write above and before the sidebar is built, so that the seeded
        // document is there to load and the panel starts on a provider that has its pages.
        workspace.provider.initialize();
        sidebar = new SidebarWidget(bridge, theme, &window);
        window.resize(800, windowHeight);
        sidebar->setGeometry(0, 0, SidebarWidget::panelWidth, windowHeight);
        window.show();
        window.activateWindow();
        // A window that stays inactive gives only a warning here; tests that check hasFocus() then
        // fail at their own checks, with this line in the log as the cause.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
        nextTurn();
    }

    kivora::WorkspaceProvider &provider() { return workspace.provider; }
    PageTreeView *tree() const { return sidebar->findChild<PageTreeView *>("sidebarTree"); }

    // Searches all pages and takes the first with this title, so titles within a test should
    // differ. An unknown title gives an empty id. The title is the current one: after a rename the
    // old title finds nothing.
    std::string idOf(std::string_view title) const
    {
        for (const auto &[id, page] : workspace.provider.store().pages)
            if (page.title == title)
                return id;
        return {};
    }

    // The rectangle is looked up at the moment of the click. The plus and more buttons have one
    // only on the current or the hovered row, so call hover() first for any other row.
    void click(SidebarSection section, std::string_view title, Part part = Part::row)
    {
        const QRect box = tree()->partRect(section, idOf(title), part);
        // A failed QVERIFY2 returns from this helper only; the failure is recorded and the calling
        // test runs on. The message needs a null-terminated string, so pass a literal or a view of
        // a std::string.
        QVERIFY2(!box.isEmpty(), title.data());
        QTest::mouseClick(tree(), Qt::LeftButton, {}, box.center());
    }

    // Moves the pointer in two steps: with the 800 by 560 window first to (790, 550), then to the
    // middle of the row.
    void hover(SidebarSection section, std::string_view title)
    {
        // The pointer is shared by every test; moving it onto the spot where it already is
        // would send nothing.
        QTest::mouseMove(&window, QPoint(window.width() - 10, window.height() - 10));
        QTest::mouseMove(tree(), tree()->partRect(section, idOf(title)).center());
    }

    // Also false for a title no page has, since the lookup then runs with an empty id; use a title
    // that exists when checking that something is hidden.
    bool shows(SidebarSection section, std::string_view title, Part part = Part::row) const
    {
        return !tree()->partRect(section, idOf(title), part).isEmpty();
    }

    // Searched from the window rather than the sidebar, as the dialog need not be a child of the
    // panel. Null while there is no such dialog.
    QDialog *pageTypeDialog() const { return window.findChild<QDialog *>("pageTypeDialog"); }

    // The order of these members matters. The bridge is built on the workspace's provider, so the
    // workspace comes first. Destruction runs backwards: the window goes first and deletes the
    // sidebar, its child, while the theme, bridge and provider that the sidebar refers to still
    // exist.
    TestWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    QWidget window;
    SidebarWidget *sidebar = nullptr;
};

// Adds a page to a seeded document; `children` may name pages that do not exist.
void addPage(WorkspaceStore &store, const std::string &title, const std::string &parent,
             std::vector<std::string> children, bool archived = false)
{
    kivora::SystemClock clock;
    kivora::PageRecord page = kivora::PageRecord::create(title, clock);
    // Ids are derived from titles, so that parents and children can be named before they exist:
    // "a1" under "a" becomes page_a1 with the parent page_a. The parent's own list is not touched
    // here; the caller has to put "page_a1" into the children of "a".
    page.id = "page_" + title;
    page.children = std::move(children);
    page.isArchived = archived;
    if (parent.empty())
        store.rootPageIds.push_back(page.id);
    else
        page.parentId = "page_" + parent;
    // Copied out first because the page is moved in the call below. Function arguments have no
    // fixed order of evaluation, so a key read from page.id there could come from a page already
    // moved from.
    std::string id = page.id;
    store.pages.insertOrAssign(std::move(id), std::move(page));
}

// What a Korean input method delivers when a word is committed.
void commitText(QWidget *target, const QString &text)
{
    // A commit with text replaces the field's selection. An empty commit string leaves the
    // selection as it is.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

// Reads a row's background: 2 pixels in from the left is clear of the arrow, which starts 6 into a
// top-level row. grab() renders the widget on the spot, so no paint event has to be waited for.
QColor pixelLeftIn(QWidget *widget, const QRect &box)
{
    return widget->grab().toImage().pixelColor(box.left() + 2, box.center().y());
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row.
class SidebarTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests and points QStandardPaths at separate test locations, keeping the
    // user's own files out of it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void arrowsOnlyForVisibleChildrenAndTitlesLineUp()
    {
        // Four top-level rows for the four cases: a visible child, an archived child, an id that
        // leads nowhere, and no children at all. Only the first may get an arrow.
        SidebarFixture f([](WorkspaceStore &store) {
            addPage(store, "a", "", {"page_a1"});
            addPage(store, "a1", "a", {});
            addPage(store, "b", "", {"page_b1"});
            addPage(store, "b1", "b", {}, true);     // the only child is in the trash
            addPage(store, "c", "", {"page_ghost"}); // the only child names no page
            addPage(store, "d", "", {});
        });
        PageTreeView *tree = f.tree();

        QVERIFY(f.shows(SidebarSection::pages, "a", Part::arrow));
        // Taken from the one row with an arrow and compared with the three without: the arrow's
        // space is kept even when it is not drawn.
        const int titleLeft = tree->partRect(SidebarSection::pages, "page_a", Part::title).left();
        for (const char *title : {"b", "c", "d"}) {
            QVERIFY2(!f.shows(SidebarSection::pages, title, Part::arrow), title);
            QCOMPARE(tree->partRect(SidebarSection::pages, f.idOf(title), Part::title).left(),
                     titleLeft);
        }

        // Each level is 14 further in; the top level starts 6 into the row.
        QVERIFY(!f.shows(SidebarSection::pages, "a1"));
        f.click(SidebarSection::pages, "a", Part::arrow);
        QVERIFY(f.shows(SidebarSection::pages, "a1"));
        const QRect row = tree->partRect(SidebarSection::pages, "page_a");
        const QRect arrow = tree->partRect(SidebarSection::pages, "page_a", Part::arrow);
        const QRect childRow = tree->partRect(SidebarSection::pages, "page_a1");
        QCOMPARE(arrow.left() - row.left(), 6);
        // Both sides are measured from the left edge of their own row, so the comparison gives the
        // title's indent alone: the child's is the parent's plus 14.
        QCOMPARE(tree->partRect(SidebarSection::pages, "page_a1", Part::title).left() -
                     childRow.left(),
                 titleLeft - row.left() + 14);
        // Clicking the arrow opened the row without leaving the current page.
        QCOMPARE(f.provider().currentPageId(), std::optional<std::string>("page_a"));
    }

    void hoverCurrentAndClicks()
    {
        SidebarFixture f;
        PageTreeView *tree = f.tree();
        const AppColors &colors = f.theme.colors();
        // These two rectangles are reused to the end of the test. That holds because the test
        // renames and opens pages but never adds, removes or unfolds a row above them.
        const QRect current = tree->partRect(SidebarSection::pages, f.idOf("시작하기"));
        const QRect other = tree->partRect(SidebarSection::pages, f.idOf("프로젝트"));

        // The current page's row always shows its buttons; another row only while hovered.
        QVERIFY(f.shows(SidebarSection::pages, "시작하기", Part::plus));
        QVERIFY(f.shows(SidebarSection::pages, "시작하기", Part::more));
        QVERIFY(!f.shows(SidebarSection::pages, "프로젝트", Part::plus));
        QCOMPARE(pixelLeftIn(tree, current), colors.sidebarActiveBg);
        QCOMPARE(pixelLeftIn(tree, other), colors.sidebarBg);

        f.hover(SidebarSection::pages, "프로젝트");
        QVERIFY(f.shows(SidebarSection::pages, "프로젝트", Part::plus));
        QVERIFY(f.shows(SidebarSection::pages, "프로젝트", Part::more));
        QCOMPARE(pixelLeftIn(tree, other), colors.sidebarHoverBg);

        // Hover survives a re-sync that rebuilds the rows.
        f.provider().updatePageTitle(f.idOf("시작하기"), "시작");
        nextTurn();
        QVERIFY(f.shows(SidebarSection::pages, "프로젝트", Part::more));

        // A re-sync between press and release (a save finishing) does not lose the click.
        const QPoint title =
            tree->partRect(SidebarSection::pages, f.idOf("프로젝트"), Part::title).center();
        QTest::mousePress(tree, Qt::LeftButton, {}, title);
        f.provider().saveNow();
        nextTurn();
        QTest::mouseRelease(tree, Qt::LeftButton, {}, title);
        QCOMPARE(f.provider().currentPageId(), std::optional(f.idOf("프로젝트")));
        nextTurn();
        // The pointer is still on this row, so the current page's colour wins over the hover
        // colour.
        QCOMPARE(pixelLeftIn(tree, other), colors.sidebarActiveBg);

        // Near the tree's bottom edge, away from the first row. That row is no longer the current
        // page either, so it has lost both reasons to show its buttons.
        QTest::mouseMove(tree, QPoint(tree->width() / 2, tree->height() - 4));
        // Looked up by the new title, as the page was renamed above.
        QVERIFY(!f.shows(SidebarSection::pages, "시작", Part::plus));
        QCOMPARE(pixelLeftIn(tree, current), colors.sidebarBg);
    }

    void expansionIsPerRowAndSurvivesResyncs()
    {
        SidebarFixture f;
        f.click(SidebarSection::pages, "프로젝트", Part::arrow);
        QVERIFY(f.shows(SidebarSection::pages, "노트"));
        QVERIFY(f.tree()->sectionHeaderRect(SidebarSection::favorites).isEmpty());

        f.provider().toggleFavorite(f.idOf("프로젝트"));
        f.provider().createPage(PageType::note); // rows come before and after
        nextTurn();
        QVERIFY(!f.tree()->sectionHeaderRect(SidebarSection::favorites).isEmpty());
        QVERIFY(f.shows(SidebarSection::favorites, "프로젝트"));
        QVERIFY(!f.shows(SidebarSection::favorites, "노트")); // its own row, still closed
        QVERIFY(f.shows(SidebarSection::pages, "노트"));

        // Each click flips one of the page's two rows, so the pair of answers below is the reverse
        // of the pair above. With one flag shared by both sections the clicks would cancel out and
        // the rows would agree.
        f.click(SidebarSection::favorites, "프로젝트", Part::arrow);
        f.click(SidebarSection::pages, "프로젝트", Part::arrow);
        QVERIFY(f.shows(SidebarSection::favorites, "노트"));
        QVERIFY(!f.shows(SidebarSection::pages, "노트"));

        f.provider().toggleFavorite(f.idOf("프로젝트"));
        nextTurn();
        QVERIFY(f.tree()->sectionHeaderRect(SidebarSection::favorites).isEmpty());
    }

    void trashCountsAndActsAtOnce()
    {
        SidebarFixture f;
        PageTreeView *tree = f.tree();
        QVERIFY(tree->sectionTitle(SidebarSection::trash).isEmpty());

        // Archiving takes the pages below along, so one call gives a count of 2.
        f.provider().archivePage(f.idOf("프로젝트")); // with "노트" below it
        nextTurn();
        QCOMPARE(tree->sectionTitle(SidebarSection::trash), QStringLiteral("휴지통 (2)"));
        QVERIFY(!f.shows(SidebarSection::trash, "노트")); // the section starts closed
        QTest::mouseClick(tree, Qt::LeftButton, {},
                          tree->sectionHeaderRect(SidebarSection::trash).center());
        QVERIFY(f.shows(SidebarSection::trash, "노트"));

        // A click on the row itself does nothing.
        f.click(SidebarSection::trash, "노트");
        nextTurn();
        QCOMPARE(tree->sectionTitle(SidebarSection::trash), QStringLiteral("휴지통 (2)"));

        // The id is kept because idOf() cannot find the page once it is deleted.
        const std::string note = f.idOf("노트");
        f.click(SidebarSection::trash, "노트", Part::remove);
        // The store is checked before nextTurn() and the section title after it: the deletion is
        // immediate, the label follows with the re-sync.
        QVERIFY(!f.provider().store().pages.contains(note));
        nextTurn();
        QCOMPARE(tree->sectionTitle(SidebarSection::trash), QStringLiteral("휴지통 (1)"));

        f.click(SidebarSection::trash, "프로젝트", Part::restore);
        QVERIFY(!f.provider().store().pages.find(f.idOf("프로젝트"))->isArchived);
        nextTurn();
        // An empty trash has no header at all, rather than one that counts to 0.
        QVERIFY(tree->sectionHeaderRect(SidebarSection::trash).isEmpty());
        QVERIFY(f.shows(SidebarSection::pages, "프로젝트"));
    }

    // The parent trashed with its child and deleted for good, the child restored: the child
    // shows at the top of the tree and opens from there, instead of being found by search alone.
    void aRestoredPageWithoutItsParentShowsAtTheTop()
    {
        SidebarFixture f;
        PageTreeView *tree = f.tree();
        f.provider().archivePage(f.idOf("프로젝트"));
        nextTurn();
        QTest::mouseClick(tree, Qt::LeftButton, {},
                          tree->sectionHeaderRect(SidebarSection::trash).center());
        // Deleting the parent leaves its child in the trash as an entry of its own, which the
        // restore below depends on.
        f.click(SidebarSection::trash, "프로젝트", Part::remove);
        nextTurn();
        f.click(SidebarSection::trash, "노트", Part::restore);
        nextTurn();
        QVERIFY(tree->sectionHeaderRect(SidebarSection::trash).isEmpty());
        QVERIFY(f.shows(SidebarSection::pages, "노트"));
        QCOMPARE(tree->partRect(SidebarSection::pages, f.idOf("노트")).left(),
                 tree->partRect(SidebarSection::pages, f.idOf("시작하기")).left());
        f.click(SidebarSection::pages, "노트");
        nextTurn();
        QCOMPARE(f.provider().currentPageId(), f.idOf("노트"));
    }

    void renamingTheWorkspace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("shown");
        // Each row gives the text typed, whether Enter or a loss of focus ends the edit, and the
        // name expected. Spaces only and an empty field both end as "My Kivora".
        QTest::newRow("Enter, trimmed") << "  우리 팀  " << true << "우리 팀";
        QTest::newRow("focus loss") << "개인 공간" << false << "개인 공간";
        QTest::newRow("blank, Enter") << "   " << true << "My Kivora";
        QTest::newRow("blank, focus loss") << "" << false << "My Kivora";
    }

    void renamingTheWorkspace()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, shown);
        SidebarFixture f;
        // A name other than the default, so that the blank rows can tell falling back to "My
        // Kivora" from keeping the old name.
        f.provider().updateWorkspaceName("처음 이름");
        nextTurn();
        auto *header = f.sidebar->findChild<WorkspaceHeader *>("workspaceHeader");
        auto *field = f.sidebar->findChild<QLineEdit *>("workspaceNameField");
        QVERIFY(header && field);
        QVERIFY(!field->isVisible());

        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(header->isEditing());
        QVERIFY(field->isVisible());
        QVERIFY(field->hasFocus());
        // Editing starts with the whole name selected, so the commit below replaces it instead of
        // adding to it.
        QCOMPARE(field->selectedText(), QStringLiteral("처음 이름"));

        commitText(field, QStringLiteral("임시"));
        // A change from elsewhere re-syncs the panel but leaves the field as typed.
        f.provider().createPage(PageType::note);
        nextTurn();
        QCOMPARE(field->text(), QStringLiteral("임시"));
        QCOMPARE(field->cursorPosition(), 2);
        field->selectAll();
        commitText(field, typed);
        // Committing an empty string does not remove the selected text, so the empty row has to
        // clear the field itself.
        if (typed.isEmpty())
            field->clear();

        // Counting starts only here, after the typing and the page created above, so the one
        // notification expected is the rename's.
        int notifications = 0;
        const auto listener = f.provider().addListener(
            [&notifications](const kivora::WorkspaceChanges &) { ++notifications; });
        if (byEnter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            f.tree()->setFocus(Qt::MouseFocusReason);
        // The listener refers to a local variable, so it is taken off before that variable goes
        // out of scope.
        f.provider().removeListener(listener);
        QCOMPARE(notifications, 1); // saved once: Enter's loss of focus saves nothing more
        QVERIFY(!header->isEditing());
        QVERIFY(!field->isVisible());
        QCOMPARE(QString::fromStdString(f.provider().store().workspaceName), shown);
        QCOMPARE(header->name(), shown);
    }

    void newPagesComeFromTheTypeDialog_data()
    {
        QTest::addColumn<QString>("parent"); // empty: the "새 페이지" button
        QTest::addColumn<QString>("option");
        QTest::addColumn<PageType>("type");
        QTest::newRow("plus on the current row") << "시작하기"
                                                 << "pageTypeOption_board" << PageType::board;
        QTest::newRow("plus on a closed row") << "프로젝트"
                                              << "pageTypeOption_erd" << PageType::erd;
        QTest::newRow("새 페이지") << ""
                                   << "pageTypeOption_design" << PageType::design;
    }

    void newPagesComeFromTheTypeDialog()
    {
        QFETCH(QString, parent);
        QFETCH(QString, option);
        QFETCH(PageType, type);
        SidebarFixture f;
        const std::string parentTitle = parent.toStdString();
        const std::string parentId = f.idOf(parentTitle);
        if (parent.isEmpty()) {
            QTest::mouseClick(f.tree(), Qt::LeftButton, {}, f.tree()->newPageButtonRect().center());
        } else {
            // Needed for "프로젝트", which is not the current page and has no plus button until
            // hovered; for "시작하기" it changes nothing that matters.
            f.hover(SidebarSection::pages, parentTitle);
            f.click(SidebarSection::pages, parentTitle, Part::plus);
        }
        QDialog *dialog = f.pageTypeDialog();
        QVERIFY(dialog && dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QWidget *>(option), Qt::LeftButton);
        nextTurn();

        // Choosing a type also opens the new page, so the test gets hold of it as the current one
        // without knowing its id or title.
        const kivora::PageRecord *created = f.provider().currentPage();
        QVERIFY(created);
        QCOMPARE(created->pageType, type);
        if (parent.isEmpty()) {
            // New pages go to the end of their list, here the top level and below the parent's
            // children.
            QCOMPARE(f.provider().store().rootPageIds.back(), created->id);
        } else {
            QCOMPARE(created->parentId, std::optional(parentId));
            QCOMPARE(f.provider().store().pages.find(parentId)->children.back(), created->id);
        }
        // The new page's row is in sight, under its parent opened for it.
        QVERIFY(!f.tree()->partRect(SidebarSection::pages, created->id).isEmpty());
    }

    void dismissingTheTypeDialogCreatesNothing()
    {
        SidebarFixture f;
        // Counted before the dialog opens; the turn after Escape gives anything still queued a
        // chance to run before the counts are compared.
        const std::size_t pages = f.provider().store().pages.size();
        f.click(SidebarSection::pages, "시작하기", Part::plus);
        QDialog *dialog = f.pageTypeDialog();
        QVERIFY(dialog && dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        nextTurn();
        QCOMPARE(f.provider().store().pages.size(), pages);
        QCOMPARE(f.provider().currentPageId(), std::optional(f.idOf("시작하기")));
    }

    void contextMenuFavoritesAndTrashes()
    {
        SidebarFixture f;
        // The menu opens at one fixed spot in the window, whichever row asks for it. Mapped to the
        // screen because that is how a popup menu reports its position.
        const QPoint place = f.window.mapToGlobal(QPoint(200, 100));
        const std::string project = f.idOf("프로젝트");

        // Keyboard: the first entry is the favourite toggle.
        f.hover(SidebarSection::pages, "프로젝트");
        f.click(SidebarSection::pages, "프로젝트", Part::more);
        QMenu *menu = f.tree()->contextMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->pos(), place);
        QCOMPARE(menu->actions().front()->text(), QStringLiteral("즐겨찾기"));
        // Nothing is highlighted when the menu opens, so a single Down lands on the first entry
        // and Return triggers it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(f.provider().store().pages.find(project)->isFavorite);
        nextTurn();

        // The same place from another row; the entry now reads as the way back.
        f.click(SidebarSection::pages, "시작하기", Part::more);
        // Asked for again after each click instead of reusing the pointer from the menu before.
        menu = f.tree()->contextMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->pos(), place);
        menu->close();
        // The page's favourites row is hovered separately from its row in the page tree, and needs
        // that to show its more button.
        f.hover(SidebarSection::favorites, "프로젝트");
        f.click(SidebarSection::favorites, "프로젝트", Part::more);
        menu = f.tree()->contextMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().front()->text(), QStringLiteral("즐겨찾기 해제"));

        QAction *remove = menu->findChild<QAction *>("pageMenuDelete");
        QVERIFY(remove);
        // actionGeometry() is in the menu's own coordinates, which is what a click sent to the
        // menu takes.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
        QVERIFY(f.provider().store().pages.find(project)->isArchived);
        QVERIFY(f.provider().store().pages.find(f.idOf("노트"))->isArchived);
        nextTurn();
        QCOMPARE(f.tree()->sectionTitle(SidebarSection::trash), QStringLiteral("휴지통 (2)"));
    }

    void keyboardWalksTheTree()
    {
        SidebarFixture f;
        PageTreeView *tree = f.tree();
        tree->setFocus(Qt::TabFocusReason); // starts on the current page's row
        // From "시작하기" down to "프로젝트", Right opens it, Down reaches "노트" inside it, and Return
        // makes that the current page.
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(f.shows(SidebarSection::pages, "노트"));
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(f.provider().currentPageId(), std::optional(f.idOf("노트")));
        nextTurn();

        QTest::keyClick(tree, Qt::Key_Menu);
        QMenu *menu = tree->contextMenu();
        QVERIFY(menu && menu->isVisible());
        // Escape closes the menu alone; the tree keeps its place on "노트", from where the two Left
        // keys below start.
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!menu->isVisible());

        QTest::keyClick(tree, Qt::Key_Left); // to the parent row
        QTest::keyClick(tree, Qt::Key_Left); // closes it
        QVERIFY(!f.shows(SidebarSection::pages, "노트"));
        QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(tree->contextMenu() && tree->contextMenu()->isVisible());
        QTest::keyClick(tree->contextMenu(), Qt::Key_Escape);
    }

    void actionButtons()
    {
        SidebarFixture f;
        auto *search = f.sidebar->findChild<SidebarButton *>("sidebarSearchButton");
        auto *home = f.sidebar->findChild<SidebarButton *>("sidebarHomeButton");
        auto *calendar = f.sidebar->findChild<SidebarButton *>("sidebarCalendarButton");
        QVERIFY(search && home && calendar);
        QSignalSpy searchRequested(f.sidebar, &SidebarWidget::searchRequested);
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(searchRequested.count(), 1);

        QTest::mouseClick(calendar, Qt::LeftButton);
        // The provider switches to the calendar within the click; the button's active look is
        // checked only after the re-sync.
        QVERIFY(f.provider().showCalendar());
        nextTurn();
        QVERIFY(calendar->isActive());

        QTest::mouseClick(home, Qt::LeftButton);
        QCOMPARE(f.provider().currentPageId(), std::optional(f.idOf("시작하기")));
        nextTurn();
        QVERIFY(!calendar->isActive());

        // With every top-level page in the trash, home has nowhere to go.
        f.provider().navigateToCalendar();
        for (const kivora::PageRecord *page : f.provider().rootPages())
            f.provider().archivePage(page->id);
        nextTurn();
        QTest::mouseClick(home, Qt::LeftButton);
        QVERIFY(f.provider().showCalendar());
    }

    // Return, keypad Enter and Space press a sidebar button once each, Space as soon as it goes
    // down; the arrows are not the button's, and the keyboard stays on it.
    void keysPressASidebarButtonAndLeaveTheArrowsAlone()
    {
        SidebarFixture f;
        auto *search = f.sidebar->findChild<SidebarButton *>("sidebarSearchButton");
        QVERIFY(search);
        QSignalSpy searchRequested(f.sidebar, &SidebarWidget::searchRequested);
        search->setFocus(Qt::TabFocusReason);
        // Key, modifiers and the presses expected. The first entry is spelled out as a tuple so
        // that the braces after it can take its type. Keypad Enter counts although it carries a
        // modifier, while Shift with Space does not.
        for (const auto &[key, modifiers, presses] : {std::tuple{Qt::Key_Return, Qt::NoModifier, 1},
                                                      {Qt::Key_Enter, Qt::KeypadModifier, 1},
                                                      {Qt::Key_Space, Qt::NoModifier, 1},
                                                      {Qt::Key_Space, Qt::ShiftModifier, 0},
                                                      {Qt::Key_Down, Qt::NoModifier, 0},
                                                      {Qt::Key_Right, Qt::NoModifier, 0}}) {
            searchRequested.clear();
            QTest::keyPress(search, key, modifiers);
            // Compared before and after the release: the first check shows that the key acts on
            // its way down, the second that letting go adds no further press.
            QCOMPARE(searchRequested.count(), presses);
            QTest::keyRelease(search, key, modifiers);
            QCOMPARE(searchRequested.count(), presses);
            QCOMPARE(QApplication::focusWidget(), search);
        }
    }

    // A save the store refuses leaves "저장 실패" until a later save succeeds.
    void aFailedSaveShowsUntilASaveSucceeds()
    {
        SidebarFixture f;
        auto *button = f.sidebar->findChild<SaveStateButton *>("saveStateButton");
        // Set once the fixture is up, so only the saves made by this test are refused.
        f.workspace.preferences.failWrites = true;
        f.provider().updateWorkspaceName("실패");
        f.provider().saveNow();
        // The write has to finish before the panel re-syncs, so settle() comes before nextTurn();
        // the other way round the label could still show the save under way.
        f.workspace.settle();
        nextTurn();
        QCOMPARE(button->label(), QStringLiteral("저장 실패"));
        QCOMPARE(button->accessibleName(), QStringLiteral("저장 실패"));

        f.workspace.preferences.failWrites = false;
        // No new edit is made: saving again is enough to clear the failure.
        f.provider().saveNow();
        f.workspace.settle();
        nextTurn();
        QCOMPARE(button->label(), QStringLiteral("저장됨"));
    }

    void bottomButtonShowsTheSaveStateAndOpensItsMenu()
    {
        SidebarFixture f;
        auto *button = f.sidebar->findChild<SaveStateButton *>("saveStateButton");
        QVERIFY(button);
        QCOMPARE(button->label(), QStringLiteral("저장됨"));
        QStringList shown;
        // The context object for the connection. It is destroyed before the list and the fixture,
        // which ends the connection while everything the lambda refers to is still alive.
        QObject recording;
        connect(&f.bridge, &ControllerBridge::changed, &recording,
                [&] { shown << button->label(); });
        QSignalSpy exportRequested(f.sidebar, &SidebarWidget::exportRequested);

        QTest::mouseClick(button, Qt::LeftButton);
        auto *menu = f.sidebar->findChild<QMenu *>("saveMenu");
        QVERIFY(menu && menu->isVisible());
        // The menu's top edge lies 225 above the button's, since the button is at the bottom of
        // the panel and the menu opens upwards.
        QCOMPARE(menu->pos(), button->mapToGlobal(QPoint(0, -225)));
        QAction *saveNow = menu->findChild<QAction *>("saveMenuSaveNow");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(saveNow).center());
        QVERIFY(f.provider().isSaving());
        QCOMPARE(exportRequested.count(), 0); // not before the menu has gone

        // The first re-sync after the click still sees the write under way.
        nextTurn();
        // The turn before this catches the label during the write; settling and one more turn then
        // bring the label for the finished save.
        f.workspace.settle();
        nextTurn();
        QVERIFY(!shown.isEmpty() && !f.provider().isSaving() &&
                shown.last() == QStringLiteral("저장됨"));
        // One label is recorded per change the bridge reports, so the first entry belongs to the
        // write under way and the last to its end.
        QCOMPARE(shown.first(), QStringLiteral("저장 중..."));
        // The same menu entry that saves also asks for an export, once, and only after the event
        // loop has run.
        QCOMPARE(exportRequested.count(), 1);

        QSignalSpy settingsRequested(f.sidebar, &SidebarWidget::settingsRequested);
        QTest::mouseClick(button, Qt::LeftButton);
        menu = f.sidebar->findChild<QMenu *>("saveMenu");
        QVERIFY(menu && menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Up); // from the bottom: "설정"
        QTest::keyClick(menu, Qt::Key_Return);
        // Polls instead of comparing at once, because this signal too may arrive only after the
        // key event has returned.
        QTRY_COMPARE(settingsRequested.count(), 1);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(SidebarTest)
#include "sidebar_test.moc"
