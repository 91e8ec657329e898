/*
 * Drives a real editor screen through simulated mouse, keyboard and input method events and
 * compares what it shows with what the workspace store holds. Each test builds an Editor, which
 * initializes a workspace (the default one or a document made by documentOf) and then puts the
 * screen on the controller. From there a test acts on a widget or the provider, calls nextTurn()
 * so that the resulting notifications reach the screen, and only then reads widgets or page
 * records. Widgets are looked up by object name, so those names are part of what the tests depend
 * on.
 */
#include "controller_bridge.h"
#include "screens/editor_screen.h"
#include "support/test_workspace.h"
#include "support/typing.h"
#include "theme/theme_state.h"
#include "widgets/breadcrumb_bar.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/editor/block_item.h"
#include "widgets/editor_top_bar.h"
#include "widgets/emoji_picker.h"
#include "widgets/page_title_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <memory>

using kivora::PageRecord;
using kivora::PageType;

namespace {

// A page for a hand-made workspace document.
struct PageSpec {
    const char *id;
    const char *title;
    const char *icon; // null: no icon
    // Null for a top-level page. Otherwise the parent has to come earlier in the list, because
    // documentOf links a child while it reads the child's own entry.
    const char *parentId;
    PageType type = PageType::note;
};

// Builds the store in memory and serializes it, so that a test starts from fixed ids instead of
// generated ones. The order of the list becomes the order of the root pages and of each parent's
// children.
std::string documentOf(std::initializer_list<PageSpec> specs)
{
    kivora::SystemClock clock;
    kivora::WorkspaceStore store = kivora::WorkspaceStore::create(clock);
    for (const PageSpec &spec : specs) {
        PageRecord page = PageRecord::create(spec.title, clock);
        page.id = spec.id;
        page.pageType = spec.type;
        if (spec.icon)
            page.icon = kivora::PageIcon{"emoji", spec.icon};
        if (spec.parentId)
            page.parentId = spec.parentId;
        // A parent id that is not in the store still stays on the page, but the page is listed
        // among the roots. With "page_orphan" under "page_missing" this gives a reachable page
        // whose ancestor chain is broken.
        if (PageRecord *parent = spec.parentId ? store.pages.find(spec.parentId) : nullptr)
            parent->children.push_back(page.id);
        else
            store.rootPageIds.push_back(page.id);
        store.pages.insertOrAssign(page.id, page);
    }
    return store.toJsonText();
}

// An editor screen on a live controller: the default workspace, or the given document.
struct Editor {
    // Declaration order matters: the bridge is built from the workspace's provider, and
    // destruction runs backwards, so the screen goes before the theme and bridge it was given.
    TestWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    std::unique_ptr<EditorScreen> screen;

    explicit Editor(const std::string &document = {})
    {
        // The document must be written before initialize(), which reads the stored workspace. An
        // empty string leaves the preferences alone and so gives the default workspace.
        if (!document.empty())
            workspace.preferences.write("kivora_workspace", document);
        workspace.provider.initialize();
        nextTurn();
        screen = std::make_unique<EditorScreen>(bridge, theme);
        screen->resize(900, 640);
        screen->show();
    }

    kivora::WorkspaceProvider &provider() { return workspace.provider; }
    // The id must exist in the store, since the result of the lookup is dereferenced unchecked.
    // The reference is to the store's own record, so it shows the model's state and not what the
    // screen displays.
    const PageRecord &page(const std::string &id) { return *provider().store().pages.find(id); }
    std::string currentId() { return provider().currentPageId().value_or(""); }

    // Searches all descendants and gives null when no child has both the name and the type T.
    // Tests use the null result to prove that a view is gone, and isVisible() to prove that one is
    // merely hidden.
    template <class T = QWidget> T *find(const char *name) const
    {
        return screen->findChild<T *>(QString::fromLatin1(name));
    }
    PageTitleField *title() const { return find<PageTitleField>("pageTitleField"); }
    BreadcrumbBar *breadcrumb() const { return find<BreadcrumbBar>("breadcrumb"); }
    QStringList breadcrumbTexts() const
    {
        QStringList texts;
        for (int i = 0; i < breadcrumb()->entryCount(); ++i)
            texts << breadcrumb()->entryText(i);
        return texts;
    }
    void open(const std::string &id)
    {
        provider().navigateToPage(id);
        nextTurn();
    }
    std::string createPage(PageType type)
    {
        const std::string id = provider().createPage(type).id;
        nextTurn();
        return id;
    }
    // Does not wait for the event loop: a test that reads the effect on the screen or the store
    // usually calls nextTurn() afterwards, while dialogs and signals are checked straight away.
    void click(const char *name) { QTest::mouseClick(find(name), Qt::LeftButton); }
};

// The modal dialog `name` that the screen opened, or null.
QDialog *dialogNamed(const Editor &editor, const char *name)
{
    // A closed dialog can remain a child of the screen until it is deleted, so the name alone
    // could find an earlier one; visibility tells them apart.
    for (QDialog *dialog : editor.screen->findChildren<QDialog *>(QString::fromLatin1(name)))
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, with initTestCase() once before the others. A failed
// QVERIFY or QCOMPARE returns from the slot, which is why pointers are verified before they are
// used.
class EditorScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Sends QStandardPaths to separate test locations, so that a run does not touch the user's own
    // files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void breadcrumbShowsTheChainAndOpensAncestors()
    {
        Editor editor(documentOf({
            {"page_root", "Root", "📁", nullptr},
            {"page_mid", "Mid", nullptr, "page_root"},
            {"page_leaf", "", "📝", "page_mid"},
            {"page_orphan", "Orphan", "📄", "page_missing"},
        }));
        editor.open("page_leaf");
        // An entry is the icon, a blank and the title. Without an icon the blank remains, hence "
        // Mid", and an empty title is shown as "제목 없음".
        QCOMPARE(editor.breadcrumbTexts(), (QStringList{"📁 Root", " Mid", "📝 제목 없음"}));

        QWidget *trail = editor.breadcrumb()->trail();
        QTest::mouseClick(trail, Qt::LeftButton, {}, editor.breadcrumb()->entryRect(2).center());
        nextTurn();
        QCOMPARE(qs(editor.currentId()),
                 QStringLiteral("page_leaf")); // the current page is not a link

        QTest::mouseClick(trail, Qt::LeftButton, {}, editor.breadcrumb()->entryRect(1).center());
        nextTurn();
        QCOMPARE(qs(editor.currentId()), QStringLiteral("page_mid"));
        QCOMPARE(editor.breadcrumbTexts(), (QStringList{"📁 Root", " Mid"}));

        // The chain stops where a parent cannot be found, so the orphan's trail is just its own
        // entry.
        editor.open("page_orphan");
        QCOMPARE(editor.breadcrumbTexts(), QStringList{"📄 Orphan"});
    }

    void typingInTheTitleIsNeverUndoneByTheResync()
    {
        Editor editor;
        const std::string first = editor.createPage(PageType::note);
        editor.provider().updatePageTitle(first, "Plan");
        const std::string second = editor.createPage(PageType::note);
        editor.open(first);
        PageTitleField *title = editor.title();
        QCOMPARE(title->text(), QStringLiteral("Plan"));

        title->setFocus();
        QTextCursor cursor = title->textCursor();
        // Position 2 lies between "Pl" and "an". Typing "xy" there must give "Plxyan" with the
        // caret at 4; a resync that set the text again would lose that position.
        cursor.setPosition(2);
        title->setTextCursor(cursor);
        QTest::keyClicks(title, "xy");
        nextTurn();
        QCOMPARE(title->text(), QStringLiteral("Plxyan"));
        QCOMPARE(title->textCursor().position(), 4);
        QCOMPARE(qs(editor.page(first).title), QStringLiteral("Plxyan"));

        // Two Hangul syllables count as two positions, so the caret moves from 4 to 6. This goes
        // in as committed input method text, a different path from the key events above.
        commitText(title, QStringLiteral("한글"));
        nextTurn();
        QCOMPARE(title->text(), QStringLiteral("Plxy한글an"));
        QCOMPARE(title->textCursor().position(), 6);
        QCOMPARE(qs(editor.page(first).title), title->text());
        QCOMPARE(editor.breadcrumbTexts().last(), QStringLiteral("📄 Plxy한글an"));

        // A save's two notifications rebuild the screen as well.
        editor.provider().saveNow();
        editor.workspace.settle();
        QVERIFY(!editor.provider().isSaving());
        nextTurn();
        QCOMPARE(title->text(), QStringLiteral("Plxy한글an"));
        QCOMPARE(title->textCursor().position(), 6);

        editor.open(second);
        // Here "제목 없음" is the new page's real title, as text() returns it. After the title is
        // emptied below, text() is empty and the same words appear only as the placeholder.
        QCOMPARE(title->text(), QStringLiteral("제목 없음"));
        editor.open(first);
        QCOMPARE(title->text(), QStringLiteral("Plxy한글an"));

        title->selectAll();
        QTest::keyClick(title, Qt::Key_Backspace);
        nextTurn();
        QCOMPARE(qs(editor.page(first).title), QString());
        QVERIFY(title->text().isEmpty());
        QCOMPARE(title->placeholder(), QStringLiteral("제목 없음"));
        QCOMPARE(title->palette().color(QPalette::PlaceholderText),
                 editor.theme.colors().titleHint);
        QCOMPARE(editor.breadcrumbTexts().last(), QStringLiteral("📄 제목 없음"));
    }

    // A title too long for one line wraps and shows whole, from its first word, also when the
    // page is opened again; the breadcrumb shows the beginning of the current page's entry.
    // Enter adds no line to a title, and a pasted line break becomes a blank.
    void longTitlesShowTheirBeginning()
    {
        std::string words;
        for (int i = 0; i < 8; ++i)
            words += "분기별 제품 로드맵 회의록과 후속 조치 ";
        words += "끝";
        // "page_short" is the parent of "page_long", so the long page's trail has two entries and
        // its own entry does not start at 0.
        Editor editor(documentOf({{"page_short", "Short", nullptr, nullptr},
                                  {"page_long", words.c_str(), "📄", "page_short"}}));
        editor.open("page_short");
        PageTitleField *title = editor.title();
        // Measured while the short title is shown; the later height checks are relative to it and
        // so do not depend on the font.
        const int oneLine = title->height();
        // The second round opens the long page again after the field has shrunk to one line, so a
        // height or scroll position left over from the first visit would be noticed.
        for (int round = 0; round < 2; ++round) {
            editor.open("page_long");
            QCOMPARE(title->text(), qs(words));
            // The layouts between the field and the scrolling area learn the height in turns.
            QTRY_COMPARE(title->height(), int(std::ceil(title->document()->size().height())));
            QVERIFY2(title->height() > 2 * oneLine, qPrintable(QString::number(title->height())));
            QCOMPARE(title->verticalScrollBar()->value(), 0);
            QCOMPARE(title->horizontalScrollBar()->value(), 0);

            BreadcrumbBar *bar = editor.breadcrumb();
            const QRect current = bar->entryRect(bar->entryCount() - 1);
            // The entry has to be wider than the viewport, or the next check would prove nothing:
            // the bar is then scrolled exactly to the entry's left edge, and only its end is cut
            // off.
            QVERIFY(current.width() > bar->viewport()->width());
            QCOMPARE(bar->horizontalScrollBar()->value(), current.left());
            editor.open("page_short");
            QTRY_COMPARE(title->height(), oneLine);
        }

        editor.open("page_short");
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        // Neither Return nor Shift+Return may leave a trace. The paste then adds " one\ntwo" at
        // the end, and with the line break turned into a blank the title is "Short one two".
        QTest::keyClick(title, Qt::Key_Return);
        QTest::keyClick(title, Qt::Key_Return, Qt::ShiftModifier);
        QApplication::clipboard()->setText(QStringLiteral(" one\ntwo"));
        title->paste();
        nextTurn();
        QCOMPARE(title->text(), QStringLiteral("Short one two"));
        QCOMPARE(qs(editor.page("page_short").title), QStringLiteral("Short one two"));
        QTRY_COMPARE(title->height(), oneLine);
    }

    void topBarButtonsActOnTheCurrentPage()
    {
        Editor editor;
        // Creating a page also makes it the current one, so the buttons below act on this page.
        const std::string parent = editor.createPage(PageType::note);
        auto *favorite = editor.find<QAbstractButton>("favoriteButton");
        QCOMPARE(favorite->toolTip(), QStringLiteral("즐겨찾기"));
        editor.click("favoriteButton");
        nextTurn();
        QVERIFY(editor.page(parent).isFavorite);
        QCOMPARE(favorite->toolTip(), QStringLiteral("즐겨찾기 해제"));
        editor.click("favoriteButton");
        nextTurn();
        QVERIFY(!editor.page(parent).isFavorite);
        QCOMPARE(favorite->toolTip(), QStringLiteral("즐겨찾기"));

        // The screen only asks for these two actions through signals. They are emitted during the
        // click itself, so the counts can be read without another turn.
        QSignalSpy search(editor.screen.get(), &EditorScreen::searchRequested);
        QSignalSpy toggle(editor.screen.get(), &EditorScreen::toggleSidebarRequested);
        editor.click("searchButton");
        editor.click("sidebarToggleButton");
        QCOMPARE(search.count(), 1);
        QCOMPARE(toggle.count(), 1);
        auto *sidebarButton = editor.find<QAbstractButton>("sidebarToggleButton");
        // The toggle button was already clicked, yet the tooltip still offers to hide: it follows
        // setSidebarVisible(), not the click.
        QCOMPARE(sidebarButton->toolTip(), QStringLiteral("사이드바 숨기기 (Ctrl+\\)"));
        editor.screen->setSidebarVisible(false);
        QCOMPARE(sidebarButton->toolTip(), QStringLiteral("사이드바 보이기 (Ctrl+\\)"));

        // Counted before the dialog opens, so that Escape can be shown to have created nothing.
        const std::size_t pages = editor.provider().store().pages.size();
        editor.click("newPageButton");
        QDialog *dialog = dialogNamed(editor, "pageTypeDialog");
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        nextTurn();
        QCOMPARE(editor.provider().store().pages.size(), pages);
        QCOMPARE(qs(editor.currentId()), qs(parent));

        editor.click("newPageButton");
        dialog = dialogNamed(editor, "pageTypeDialog");
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QWidget *>("pageTypeOption_board"), Qt::LeftButton);
        nextTurn();
        // Choosing a type opens the new page at once, so the current id leads to it. It must be
        // linked both ways: its parentId names the page that was open, and that page lists it last
        // among its children.
        const PageRecord &created = editor.page(editor.currentId());
        QCOMPARE(created.pageType, PageType::board);
        QCOMPARE(qs(created.parentId.value_or("")), qs(parent));
        QCOMPARE(qs(editor.page(parent).children.back()), qs(created.id));
        QVERIFY(editor.find("boardBody")->isVisible());
    }

    void welcomeViewCreatesATopLevelPage()
    {
        // A document without pages is still non-empty text, so Editor stores it and the default
        // workspace is not used.
        Editor editor(documentOf({}));
        QVERIFY(editor.find("welcomeView")->isVisible());
        QVERIFY(editor.find("sidebarToggleButton")->isVisible());
        QVERIFY(!editor.find("favoriteButton")->isVisible());
        QVERIFY(!editor.breadcrumb()->isVisible());

        editor.click("createPageButton");
        QDialog *dialog = dialogNamed(editor, "pageTypeDialog");
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QWidget *>("pageTypeOption_note"), Qt::LeftButton);
        nextTurn();
        QCOMPARE(editor.provider().store().rootPageIds.size(), std::size_t(1));
        QCOMPARE(qs(editor.currentId()), qs(editor.provider().store().rootPageIds.front()));
        // With no page open there is nothing to become the parent, unlike the top bar's new page
        // button on an open page.
        QVERIFY(!editor.page(editor.currentId()).parentId);
        // The welcome view is removed, not hidden, so the lookup itself finds nothing.
        QVERIFY(!editor.find("welcomeView"));
        QVERIFY(editor.title()->isVisible());
        QVERIFY(editor.find("favoriteButton")->isVisible());
    }

    void emojiPickerSetsTheIconByClickOrKeyboard()
    {
        Editor editor(documentOf({
            {"page_plain", "Plain", nullptr, nullptr},
            {"page_icon", "Icon", "📄", nullptr},
            {"page_design", "Design", "🎨", nullptr, PageType::design},
        }));
        editor.open("page_plain");
        QVERIFY(editor.title()->isVisible());
        // The button exists on a page without an icon but stays hidden.
        QVERIFY(!editor.find("pageIconButton")->isVisible());

        editor.open("page_icon");
        QVERIFY(editor.find("pageIconButton")->isVisible());
        editor.click("pageIconButton");
        QDialog *picker = dialogNamed(editor, "emojiPicker");
        QVERIFY(picker);
        // Counts every button in the picker, so any button added beside the tiles changes this
        // number too.
        QCOMPARE(picker->findChildren<QAbstractButton *>().size(), 30);
        QTest::keyClick(picker, Qt::Key_Escape);
        nextTurn();
        QCOMPARE(qs(editor.page("page_icon").icon->value), QStringLiteral("📄"));

        editor.click("pageIconButton");
        picker = dialogNamed(editor, "emojiPicker");
        QTest::mouseClick(picker->findChild<QWidget *>("emojiTile_5"), Qt::LeftButton);
        nextTurn();
        // The variation selector U+FE0F belongs to the emoji and must be stored with it.
        QCOMPARE(qs(editor.page("page_icon").icon->value), QStringLiteral("🗂\uFE0F"));
        QCOMPARE(editor.breadcrumbTexts(), QStringList{"🗂\uFE0F Icon"});

        // Right then Down from the first tile reaches the 7th of the five-wide grid.
        editor.click("pageIconButton");
        picker = dialogNamed(editor, "emojiPicker");
        picker->findChild<QWidget *>("emojiTile_0")->setFocus();
        // The focused tile is asked for anew before each key, because the previous key has moved
        // the focus: tile 0, then 1, then 1 + 5 = 6.
        QTest::keyClick(picker->focusWidget(), Qt::Key_Right);
        QTest::keyClick(picker->focusWidget(), Qt::Key_Down);
        QCOMPARE(picker->focusWidget()->objectName(), QStringLiteral("emojiTile_6"));
        QTest::keyClick(picker->focusWidget(), Qt::Key_Return);
        nextTurn();
        QCOMPARE(qs(editor.page("page_icon").icon->value), pageIconChoices().at(6));

        // This page has an icon, so the hidden icon button comes from the page type and not from a
        // missing icon.
        editor.open("page_design");
        QVERIFY(editor.find("designBody")->isVisible());
        QVERIFY(!editor.title()->isVisible());
        QVERIFY(!editor.find("pageIconButton")->isVisible());
    }

    void layoutsAreKeptPerKindAndCanvasesPerPage()
    {
        Editor editor(documentOf({
            {"page_a", "A", "📄", nullptr},
            {"page_b", "B", "📄", nullptr},
            {"page_erd1", "E1", "🗃️", nullptr, PageType::erd},
            {"page_erd2", "E2", "🗃️", nullptr, PageType::erd},
        }));
        editor.open("page_a");
        // A QPointer turns null when its widget is destroyed, which lets the test tell a reused
        // layout from one that was replaced.
        QPointer<QWidget> note = editor.find("noteLayout");
        editor.open("page_b");
        QCOMPARE(editor.find("noteLayout"), note.data());
        QCOMPARE(editor.title()->text(), QStringLiteral("B"));

        editor.open("page_erd1");
        // Moving to a page of another kind destroys the note layout, whereas going from one note
        // to another kept the same widget.
        QVERIFY(!note);
        QPointer<QWidget> canvas = editor.find("erdBody");
        QVERIFY(canvas && canvas->isVisible());
        QVERIFY(editor.title()->isVisible());
        editor.open("page_erd2");
        QVERIFY(!canvas); // another diagram gets a canvas of its own
        QCOMPARE(editor.find("erdBody")->property("pageId").toString(),
                 QStringLiteral("page_erd2"));
        QCOMPARE(editor.title()->text(), QStringLiteral("E2"));
    }

    // The area under the blocks appends an empty text block that takes the caret, as a block
    // made by Enter does: what is typed next, Hangul or Latin, goes into it.
    void continueWritingAppendsATextBlockAndTypesIntoIt()
    {
        Editor editor;
        // QApplication::focusWidget() is null unless a window of the application is active, and
        // the typing below is sent to that widget.
        QVERIFY(QTest::qWaitForWindowActive(editor.screen.get()));
        const std::string id = editor.createPage(PageType::note);
        auto *blocks = editor.find<BlockEditorWidget>("blockEditor");
        QCOMPARE(blocks->blockCount(), 0);
        editor.click("continueWriting");
        // No turn passes between the click and the typing, so the new block must already have the
        // focus when the click returns.
        commitText(QApplication::focusWidget(), QStringLiteral("첫 줄"));
        editor.click("continueWriting");
        QTest::keyClicks(QApplication::focusWidget(), "second");
        nextTurn();
        // Block ids are in page order, so the first holds the Hangul line and the second the Latin
        // one, showing that each click appended its block at the end.
        const std::vector<std::string> &ids = editor.page(id).blockIds;
        QCOMPARE(ids.size(), std::size_t(2));
        for (const std::string &block : ids)
            QCOMPARE(editor.provider().block(block)->type, kivora::BlockType::text);
        QCOMPARE(qs(editor.provider().block(ids[0])->text), QStringLiteral("첫 줄"));
        QCOMPARE(qs(editor.provider().block(ids[1])->text), QStringLiteral("second"));
        QCOMPARE(blocks->blockCount(), 2);
        QCOMPARE(blocks->focusedBlockId(), ids[1]);
        QVERIFY(blocks->itemAt(1)->field()->hasFocus());
    }

    void saveStateShowsWhileSaving()
    {
        Editor editor;
        auto *bar = editor.find<EditorTopBar>("editorTopBar");
        // An idle screen shows no save text at all, both before the save and after it has settled.
        QCOMPARE(bar->saveStateText(), QString());
        editor.provider().saveNow();
        nextTurn(); // the controller's "saving" notification comes before the write's end
        QCOMPARE(bar->saveStateText(), QStringLiteral("저장 중..."));
        editor.workspace.settle();
        nextTurn();
        QCOMPARE(bar->saveStateText(), QString());
    }
};

// Supplies main() with a QApplication for the widgets. The .moc include after it is needed because
// a Q_OBJECT class is defined in a source file.
QTEST_MAIN(EditorScreenTest)
#include "editor_screen_test.moc"
