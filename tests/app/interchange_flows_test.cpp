// Markdown and iCalendar from the window: the menus and buttons that start each flow, the native
// dialogs (scripted), the files written and read, the toasts, and the paste offer.

#include "calendar/calendar_dates.h"
#include "controller_bridge.h"
#include "markdown/markdown_block.h"
#include "markdown/markdown_folder.h"
#include "screens/calendar_screen.h"
#include "screens/interchange_flows.h"
#include "screens/main_screen.h"
#include "support/scripted_dialogs.h"
#include "platform/qt_scheduler.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/calendar/month_grid_view.h"
#include "widgets/common/text_button.h"
#include "widgets/common/toast.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/editor/block_item.h"
#include "widgets/editor/markdown_paste_offer.h"
#include "widgets/sidebar/page_tree_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

using kivora::BlockType;
using kivora::MarkdownBlock;
using kivora::PageType;

namespace {

// The main screen on a live controller whose native dialogs the test answers.
struct Window {
    // Members are built in the order they stand and destroyed in reverse, so everything the
    // provider is given (preferences, clock, scheduler, data directory, dialogs) must be declared
    // above it, and the bridge, theme and window that depend on it or serve the screen below it.
    MemoryPreferencesStore preferences;
    kivora::SystemClock clock;
    QtScheduler scheduler;
    QTemporaryDir dataDirectory;
    // Exports and test files go here, apart from the provider's own data, so a test can check that
    // this directory is empty without seeing workspace files.
    QTemporaryDir files;
    ScriptedDialogs dialogs;
    // The provider gets the address of `dialogs`, so a test can set `answers` after construction
    // and read the call counts and suggested names afterwards.
    kivora::WorkspaceProvider provider{
        {preferences, clock, scheduler, dataDirectory.path().toStdString(), &dialogs}};
    ControllerBridge bridge{provider};
    ThemeState theme;
    QWidget window;
    // Parented to `window`, which deletes it. This pointer is only for reaching the screen and
    // must not be deleted here.
    MainScreen *screen = nullptr;

    Window()
    {
        // The provider is initialised before the screen is built on its bridge.
        provider.initialize();
        screen = new MainScreen(bridge, theme, &window);
        // No layout joins the screen to the window, so the screen is given the window's size by
        // hand. The tests aim clicks at real geometry and check that the paste offer fits inside
        // the window, so the size must be fixed before showing.
        window.resize(1280, 800);
        screen->resize(window.size());
        window.show();
        // qFatal rather than QVERIFY: QVERIFY would only return from this constructor, and the
        // test would go on with a window that cannot take clicks or focus.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window was not exposed");
        nextTurn();
    }

    // Only builds the path and creates nothing, which lets tests name files and folders that are
    // not there.
    std::string path(const QString &name) const { return files.filePath(name).toStdString(); }
    // Searches the whole tree below the window by object name and returns null when nothing
    // matches. Menus and dialogs are found this way too, so callers check the result before using
    // it.
    template <typename T = QWidget> T *find(const char *name) const
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }
    // Files are read and written on another thread; their outcome arrives on a later turn.
    void finishTasks()
    {
        // A running task is known by an object named "backgroundTask" under the window. With no
        // such object the wait ends at once, so call this after the action that starts the work.
        // The extra turn lets the outcome, such as a toast or an opened page, be handled before
        // the test looks.
        if (!QTest::qWaitFor(
                [this] { return !window.findChild<QObject *>(QStringLiteral("backgroundTask")); },
                20000))
            qFatal("a file was still being read or written after twenty seconds");
        nextTurn();
    }
    // Chooses the entry `action` of the sidebar's bottom menu, as a click would.
    void chooseFromSaveMenu(const char *action)
    {
        QTest::mouseClick(find("saveStateButton"), Qt::LeftButton);
        auto *menu = find<QMenu>("saveMenu");
        QVERIFY(menu && menu->isVisible());
        auto *entry = menu->findChild<QAction *>(QString::fromLatin1(action));
        QVERIFY(entry);
        // The click lands on the menu at the middle of the entry's rectangle, given in the menu's
        // own coordinates, so the menu must already be visible.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        // The request comes once the menu has gone.
        QTest::qWait(20);
        nextTurn();
    }
    std::vector<MarkdownBlock> blocksOf(const std::string &pageId)
    {
        // Reads the page's blocks in page order as MarkdownBlock values, which can be compared
        // with a literal list without knowing the ids. The page must exist, because the lookups
        // are dereferenced unchecked.
        std::vector<MarkdownBlock> out;
        for (const std::string &id : provider.store().pages.find(pageId)->blockIds)
            out.push_back(MarkdownBlock::of(*provider.block(id)));
        return out;
    }
    std::string addNote(const std::string &title, const std::vector<MarkdownBlock> &blocks,
                        std::optional<std::string> parent = {})
    {
        // The page ends up with just the blocks given: thePasteOfferAnswersTheKeyboard passes one
        // block and later expects one. The returned id can serve as the parent of another note or
        // as the target of a page link.
        const std::string id = provider.createPage(PageType::note, parent).id;
        provider.updatePageTitle(id, title);
        provider.insertMarkdownBlocks(id, std::nullopt, blocks);
        nextTurn();
        return id;
    }
    std::size_t scheduleCount() const
    {
        // Counts over every day of the store, not one date, so an entry that an import put on the
        // wrong day or added twice still shows in the total.
        std::size_t n = 0;
        for (const auto &[day, entries] : provider.store().calendarSchedules)
            n += entries.size();
        return n;
    }
};

QString readFile(const QString &path)
{
    // A file that cannot be opened gives a null string, which compares equal to an empty one.
    // Checks that use `contains` or `startsWith` therefore fail for a missing file just as for an
    // empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

[[nodiscard]] bool writeFile(const std::string &path, const QByteArray &bytes)
{
    // WriteOnly replaces what the file held, and the file is closed when `file` goes out of scope
    // on return. Missing parent folders are not created. A short write counts as failure.
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The toast on screen: its type, title and message, or "" when there is none.
QString toastText()
{
    const TopRightToast *toast = TopRightToast::current();
    if (!toast)
        return {};
    // Whatever is neither success nor error reads as "progress". The three parts are joined by
    // "|", so a test can compare type, title and message in one string, or match only its
    // beginning when the message ends in a path.
    const char *type = toast->type() == ToastType::success ? "success"
                       : toast->type() == ToastType::error ? "error"
                                                           : "progress";
    return QStringLiteral("%1|%2|%3").arg(QLatin1String(type), toast->title(), toast->message());
}

// A page of every kind of block Markdown carries.
std::vector<MarkdownBlock> everyKindOfBlock(const std::string &linkedPageId)
{
    // The texts are chosen to be hard to carry: stars and brackets that Markdown would read as
    // markup, a line break inside one block, and code that itself contains a ``` fence. Blocks
    // with depth 1 sit under the bullet or toggle before them. The page link needs the id of a
    // real page, so that page is made first.
    return {
        {.type = BlockType::heading2, .text = "둘째 제목"},
        {.type = BlockType::text, .text = "본문 *별표*와 [대괄호], 줄\n바꿈"},
        {.type = BlockType::bullet, .text = "글머리"},
        {.type = BlockType::bullet, .text = "안쪽", .depth = 1},
        {.type = BlockType::numbered, .text = "번호"},
        {.type = BlockType::todo, .text = "끝난 일", .checked = true},
        {.type = BlockType::todo, .text = "남은 일"},
        {.type = BlockType::quote, .text = "인용"},
        {.type = BlockType::code, .text = "SELECT 1;\n```", .language = "sql"},
        {.type = BlockType::divider},
        {.type = BlockType::callout, .text = "알림", .emoji = "💡"},
        {.type = BlockType::toggle, .text = "접기"},
        {.type = BlockType::text, .text = "접힌 내용", .depth = 1},
        {.type = BlockType::image, .text = "그림", .imageUrl = "https://example.com/a.png"},
        {.type = BlockType::pageLink, .text = "링크", .linkedPageId = linkedPageId},
    };
}

} // namespace

// Each test, and each case of the tests that loop over a table, builds a new Window, so the store,
// folders and dialog answers start afresh. The current toast and the clipboard belong to the whole
// process and do carry over, so a test sets the clipboard right before it pastes.
class InterchangeFlowsTest final : public QObject {
    Q_OBJECT
private slots:
    // Sends QStandardPaths to its test locations, so nothing that asks it for a folder reaches the
    // user's own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test. A toast left by the previous one would otherwise be read by
    // toastText() and break a check that nothing is shown. Deleting null does nothing, so no toast
    // is fine.
    void init() { delete TopRightToast::current(); }

    // From the page row's menu: TITLE.md, the title made a safe name, "제목 없음" when empty;
    // the file holds the page's Markdown, and the toast says where.
    void aPageIsExportedFromItsMenuUnderItsTitle()
    {
        // In the last case the leading dots go and each of "/", ":" and "?" becomes an underscore:
        // "/a/b:c?" turns into "_a_b_c_", so the title cannot lead out of the chosen folder.
        const struct {
            const char *title;
            const char *suggested;
        } cases[] = {
            {"회의록", "회의록.md"},
            {"", "제목 없음.md"},
            {"../a/b:c?", "_a_b_c_.md"},
        };
        for (const auto &c : cases) {
            Window w;
            const std::string page = w.addNote(c.title, {{.text = "본문"}});
            w.provider.navigateToPage(page);
            nextTurn();
            auto *tree = w.find<PageTreeView>("sidebarTree");
            QVERIFY(tree);
            // The tree is asked where the row's "more" part lies, in the tree's own coordinates.
            // An empty rectangle means the row shows no such part, and the click would hit
            // something else.
            const QRect more =
                tree->partRect(SidebarSection::pages, page, PageTreeView::Part::more);
            QVERIFY2(!more.isEmpty(), c.title);
            QTest::mouseClick(tree, Qt::LeftButton, {}, more.center());
            QMenu *menu = tree->contextMenu();
            QVERIFY(menu && menu->isVisible());
            auto *entry = menu->findChild<QAction *>(QStringLiteral("pageMenuMarkdownExport"));
            QVERIFY(entry);
            QCOMPARE(entry->text(), QStringLiteral("Markdown으로 내보내기"));
            // The answer differs from the suggested name on purpose: the suggestion is checked by
            // itself, and the file must appear at the path the dialog returned. The answer is set
            // before the click because the dialog is answered as soon as the request comes.
            const std::string out = w.path(QStringLiteral("page.md"));
            w.dialogs.answers = {out};
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
            // The menu closes before the request is made, so the save dialog may be asked for on a
            // later turn. The checks below need it to have happened, hence the retry.
            QTRY_COMPARE(w.dialogs.saveCalls, 1);

            QCOMPARE(QString::fromStdString(w.dialogs.suggestedName),
                     QString::fromUtf8(c.suggested));
            QCOMPARE(w.dialogs.extensions, std::vector<std::string>{"md"});
            QCOMPARE(readFile(QString::fromStdString(out)),
                     QString::fromStdString(*w.provider.pageMarkdown(page)));
            QCOMPARE(toastText(), QStringLiteral("success|저장 완료|저장됐습니다: ") +
                                      QString::fromStdString(out));
        }
    }

    // A cancelled dialog shows nothing and writes nothing; a place that cannot be written is
    // said in Korean.
    void aCancelledOrFailedExportIsToldOrNothing()
    {
        Window w;
        const std::string page = w.addNote("페이지", {{.text = "본문"}});
        // `answers` is empty here, which the scripted dialogs treat as a cancelled dialog. The
        // counters prove that each flow did ask: two save dialogs, for the page and the calendar,
        // and one folder dialog for the workspace.
        exportPageAsMarkdown(&w.window, w.bridge, w.theme, page);
        exportCalendar(&w.window, w.bridge, w.theme);
        QCOMPARE(w.dialogs.saveCalls, 2);
        exportWorkspaceAsMarkdown(&w.window, w.bridge, w.theme);
        QCOMPARE(w.dialogs.folderCalls, 1);
        nextTurn();
        QCOMPARE(toastText(), QString());
        QVERIFY(QDir(w.files.path()).isEmpty());

        // The parent folders do not exist, and a page export does not create them, so opening the
        // file fails.
        const std::string nowhere = w.path(QStringLiteral("no/such/folder/x.md"));
        w.dialogs.answers = {nowhere};
        exportPageAsMarkdown(&w.window, w.bridge, w.theme, page);
        // Read without finishTasks(): a single page is written and its toast shown before the call
        // returns. The folder export further down runs in the background and does need the wait.
        QCOMPARE(
            toastText(),
            QStringLiteral("error|저장 실패|파일을 쓸 수 없습니다: %1 (파일이나 폴더가 없습니다)")
                .arg(QString::fromStdString(nowhere)));

        // A folder where a file stands: nothing can go under it.
        const std::string file = w.path(QStringLiteral("a file"));
        QVERIFY(writeFile(file, "x"));
        w.dialogs.answers = {file};
        exportWorkspaceAsMarkdown(&w.window, w.bridge, w.theme);
        w.finishTasks();
        QVERIFY2(toastText().startsWith(QStringLiteral("error|저장 실패|파일을 쓸 수 없습니다: ")),
                 qPrintable(toastText()));
    }

    // "워크스페이스를 Markdown으로 내보내기": every page that is not in the trash, children in
    // their parent's folder, and each page link a relative path to a file that is there.
    void theWorkspaceIsExportedAsAFolderWhoseLinksWork()
    {
        Window w;
        // The notes form a chain of three levels, and the deepest one links up to the other two.
        // It comes last because its links need their ids. From 부모/자식/목차.md the targets lie at
        // ../자식.md and ../../부모.md, so a link written relative to the export's root would not
        // resolve.
        const std::string parent = w.addNote("부모", {{.text = "위"}});
        const std::string child = w.addNote("자식", {{.text = "아래"}}, parent);
        const std::string linking =
            w.addNote("목차",
                      {{.type = BlockType::pageLink, .text = "자식으로", .linkedPageId = child},
                       {.type = BlockType::pageLink, .text = "부모로", .linkedPageId = parent}},
                      child);
        const std::string trashed = w.addNote("버린 것", {{.text = "x"}});
        w.provider.archivePage(trashed);
        nextTurn();

        // Only a path so far. The export has to create this folder itself.
        const QString folder = QDir(w.files.path()).filePath(QStringLiteral("내보낸 곳"));
        w.dialogs.answers = {folder.toStdString()};
        w.chooseFromSaveMenu("saveMenuMarkdownExport");
        QCOMPARE(w.dialogs.folderCalls, 1);
        QCOMPARE(QString::fromStdString(w.dialogs.title),
                 QStringLiteral("워크스페이스를 Markdown으로 내보내기"));
        w.finishTasks();

        // Planned again from the store, which the export leaves as it was, so this gives the same
        // file names the export used. Both lists are sorted because QDirIterator promises no
        // order.
        const kivora::MarkdownFolderPlan plan = kivora::planMarkdownFolder(w.provider.store());
        QStringList written;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            written << QDir(folder).relativeFilePath(it.next());
        written.sort();
        QStringList planned;
        for (const std::string &id : plan.pageIds)
            planned << QString::fromStdString(plan.fileOf.at(id));
        planned.sort();
        QCOMPARE(written, planned);
        // Comparing with the plan alone would accept a wrong plan, so the layout is also pinned by
        // name: a page's children lie in a folder named like the page, beside its file.
        QVERIFY(written.contains(QStringLiteral("부모.md")));
        QVERIFY(written.contains(QStringLiteral("부모/자식.md")));
        QVERIFY(written.contains(QStringLiteral("부모/자식/목차.md")));
        QVERIFY(!written.join(u' ').contains(QStringLiteral("버린 것")));

        // Each link, taken from the file as a reader would, names a file beside it.
        const QString tocPath = QDir(folder).filePath(QStringLiteral("부모/자식/목차.md"));
        const QString toc = readFile(tocPath);
        // Takes what stands between "](" and ")" when it ends in .md and holds no space or closing
        // parenthesis. That works because the link targets are percent-encoded.
        const QRegularExpression link(QStringLiteral(R"(\]\(([^ )]+\.md))"));
        QStringList targets;
        for (auto it = link.globalMatch(toc); it.hasNext();) {
            // The Korean names are decoded from percent encoding, joined to the folder of the
            // linking file, and cleanPath then folds the ".." steps away, which leaves an absolute
            // path to compare.
            const QString target = QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
            targets << QDir::cleanPath(QFileInfo(tocPath).dir().filePath(target));
        }
        // The order is that of the link blocks on the page: first the child, then the parent.
        QCOMPARE(targets, (QStringList{QDir(folder).filePath(QStringLiteral("부모/자식.md")),
                                       QDir(folder).filePath(QStringLiteral("부모.md"))}));
        for (const QString &target : targets)
            QVERIFY2(QFileInfo::exists(target), qPrintable(target));

        // The number comes from the plan, so the check does not depend on which pages a fresh
        // workspace starts with.
        QCOMPARE(toastText(), QStringLiteral("success|저장 완료|페이지 %1개를 저장했습니다: %2")
                                  .arg(plan.pageIds.size())
                                  .arg(folder));
    }

    // Files the user keeps in the chosen folder under a page's name are replaced only when the
    // user says so; Escape and "취소" leave them and write nothing.
    void aFolderExportAsksBeforeReplacingFiles()
    {
        // The empty string stands for Escape; the other two are the object names of the buttons to
        // click.
        for (const char *answer : {"", "markdownReplaceCancel", "markdownReplaceAccept"}) {
            Window w;
            w.addNote("메모", {{.text = "페이지의 글"}});
            // The export goes straight into the directory that already holds 메모.md, the very name
            // the note's file gets, so exactly one file clashes.
            const QString folder = w.files.path();
            const std::string mine = w.path(QStringLiteral("메모.md"));
            QVERIFY(writeFile(mine, "내 파일"));
            w.dialogs.answers = {folder.toStdString()};
            exportWorkspaceAsMarkdown(&w.window, w.bridge, w.theme);
            // The export call returns while the question is still open, so the test can find the
            // dialog and answer it. Nothing may be written until then.
            QDialog *question = w.find<QDialog>("markdownReplaceDialog");
            QVERIFY(question && question->isVisible());
            QCOMPARE(question->findChild<QLabel *>(QStringLiteral("markdownReplaceText"))->text(),
                     QStringLiteral("선택한 폴더에 이름이 같은 파일이 1개 있습니다.\n"
                                    "내보내면 그 파일들이 페이지의 내용으로 바뀝니다."));
            if (*answer == '\0')
                QTest::keyClick(question->focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(question->findChild<QAbstractButton *>(answer), Qt::LeftButton);
            // After a refusal there is no task to wait for and this only lets a turn pass. After
            // consent it waits for the files.
            w.finishTasks();
            const bool replaced = std::string_view(answer) == "markdownReplaceAccept";
            QCOMPARE(readFile(QString::fromStdString(mine)).contains(QStringLiteral("페이지의 글")),
                     replaced);
            // entryList sees only files directly in the folder, so the planned names without "/"
            // are counted to match. The user's 메모.md is one of them and is overwritten, not added.
            // After a refusal, that one file is all there is.
            qsizetype topLevel = 0;
            const kivora::MarkdownFolderPlan plan = kivora::planMarkdownFolder(w.provider.store());
            for (const auto &[id, file] : plan.fileOf)
                topLevel += file.find('/') == std::string::npos ? 1 : 0;
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), replaced ? topLevel : 1);
            QCOMPARE(toastText().startsWith(QStringLiteral("success|저장 완료|")), replaced);
        }
    }

    // An export that runs past the wait shows how far it has come, page by page, and the
    // outcome's toast takes the progress toast's place.
    void aLongFolderExportShowsItsProgress()
    {
        Window w;
        // Enough pages that the export has progress to report before it ends.
        for (int i = 0; i < 300; ++i)
            w.provider.createPage(PageType::note);
        nextTurn();
        const QString folder = QDir(w.files.path()).filePath(QStringLiteral("out"));
        w.dialogs.answers = {folder.toStdString()};
        QStringList seen;
        QTimer watch;
        // Looks at the toast every millisecond while finishTasks() runs the event loop, and notes
        // it only when the text differs from the last one noted. `seen` is thus the sequence of
        // distinct toasts, not one entry per tick.
        QObject::connect(&watch, &QTimer::timeout, [&seen] {
            if (const QString now = toastText();
                !now.isEmpty() && (seen.isEmpty() || seen.last() != now))
                seen << now;
        });
        watch.start(1);
        // A wait of zero lets the progress toast come at once instead of only after a slow export.
        exportWorkspaceAsMarkdown(&w.window, w.bridge, w.theme, std::chrono::milliseconds(0));
        w.finishTasks();
        watch.stop();
        // The timer may not have fired again after the outcome arrived, so the final toast is
        // added by hand. It may repeat the last entry, which is why the first and last entries are
        // checked for their kind and not just the count.
        seen << toastText();

        QVERIFY2(seen.size() >= 2, qPrintable(seen.join(u'\n')));
        // The numbers may carry thousands separators, hence the comma in the class.
        const QRegularExpression progress(
            QStringLiteral(R"(^progress\|Markdown으로 내보내는 중\|페이지 [\d,]+ / [\d,]+$)"));
        QVERIFY2(progress.match(seen.front()).hasMatch(), qPrintable(seen.front()));
        QVERIFY2(seen.last().startsWith(QStringLiteral("success|저장 완료|페이지 ")),
                 qPrintable(seen.last()));
    }

    // "Markdown 가져오기": the first heading, else the file's name, is the title; the page is
    // made at the top level and opened; a file that is no UTF-8 text is refused and nothing
    // changes.
    void aMarkdownFileBecomesAnOpenedPage()
    {
        // A null title marks a file that must be refused, and empty bytes mark a file that is
        // never written. In the first case the heading becomes the title and is not kept as a
        // block. The byte 0xE9 followed by a newline is "é" in Latin-1 but not valid UTF-8.
        const struct {
            const char *file;
            QByteArray bytes;
            const char *title;
            std::vector<MarkdownBlock> blocks;
            const char *toast;
        } cases[] = {
            {"notes.md",
             "# 회의록\n\n- 하나\n- [x] 둘\n",
             "회의록",
             {{.type = BlockType::bullet, .text = "하나"},
              {.type = BlockType::todo, .text = "둘", .checked = true}},
             "success|가져오기 완료|페이지를 만들었습니다: 회의록"},
            {"메모.md",
             "그냥 글\n",
             "메모",
             {{.text = "그냥 글"}},
             "success|가져오기 완료|페이지를 만들었습니다: 메모"},
            {"latin1.md",
             "caf\xe9\n",
             nullptr,
             {},
             "error|가져오기 실패|파일을 읽을 수 없습니다: "},
            {"missing.md", {}, nullptr, {}, "error|가져오기 실패|파일을 읽을 수 없습니다: "},
        };
        for (const auto &c : cases) {
            Window w;
            const std::string path = w.path(QString::fromUtf8(c.file));
            if (!c.bytes.isEmpty())
                QVERIFY(writeFile(path, c.bytes));
            // Noted before the import, so that a refusal can be shown to leave both the number of
            // pages and the open page as they were.
            const std::size_t pages = w.provider.store().pages.size();
            const auto current = w.provider.currentPageId();
            w.dialogs.answers = {path};
            w.chooseFromSaveMenu("saveMenuMarkdownImport");
            QCOMPARE(w.dialogs.openCalls, 1);
            QCOMPARE(w.dialogs.extensions, (std::vector<std::string>{"md", "markdown"}));
            w.finishTasks();
            QVERIFY2(toastText().startsWith(QString::fromUtf8(c.toast)), qPrintable(toastText()));
            if (!c.title) {
                QCOMPARE(w.provider.store().pages.size(), pages);
                QCOMPARE(w.provider.currentPageId(), current);
                QVERIFY(toastText().contains(QString::fromStdString(path)));
                continue;
            }
            // An imported page is added at the end of the top level, so the last root page is the
            // new one.
            const std::string made = w.provider.store().rootPageIds.back();
            QCOMPARE(w.provider.store().pages.find(made)->title, std::string(c.title));
            QCOMPARE(w.provider.currentPageId(), std::optional(made));
            QCOMPARE(w.blocksOf(made), c.blocks);
        }
    }

    // The page's Markdown, pasted into a block and converted, is the page's blocks again, after
    // its title's heading; the conversion is one step.
    void pastedMarkdownIsOfferedAndConvertsToTheSameBlocks()
    {
        Window w;
        // This page exists only to give the link block a target, so it must be made before the
        // list of blocks.
        const std::string target = w.addNote("대상", {{.text = "x"}});
        const std::vector<MarkdownBlock> blocks = everyKindOfBlock(target);
        const std::string source = w.addNote("원본", blocks);
        const std::string markdown = *w.provider.pageMarkdown(source);

        const std::string page = w.provider.createPage(PageType::note).id;
        // An empty block to paste into. It stays on the page after the conversion, as the first
        // block.
        w.provider.createBlock(page);
        nextTurn();
        auto *editor = w.find<BlockEditorWidget>("blockEditor");
        QVERIFY(editor);
        editor->focusBlock(editor->blockIdAt(0));
        BlockTextField *field = editor->itemAt(0)->field();
        QVERIFY(field->hasFocus());
        QApplication::clipboard()->setText(QString::fromStdString(markdown));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        nextTurn();
        // The paste itself puts the whole Markdown into the one block as plain text, line breaks
        // included. Blocks are made only once the offer is accepted.
        QCOMPARE(w.provider.block(editor->blockIdAt(0))->text, markdown);
        MarkdownPasteOffer *offer = editor->pasteOffer();
        QVERIFY(offer);
        // The list follows the caret to the end of the long paste; the choice is there.
        QTRY_VERIFY(offer->isVisible());
        QCOMPARE(offer->convertButton()->text(), QStringLiteral("Markdown으로 변환"));
        QCOMPARE(offer->keepButton()->text(), QStringLiteral("그대로 두기"));
        // Under the pasted text's last line, whole, though that line ends the page.
        const QRect caret = field->cursorRect();
        // cursorRect is in the viewport's coordinates, so the point is mapped to the window, where
        // the offer's position is measured as well. The offer's top must lie within 12 pixels of
        // the caret's lower edge.
        const QPoint below = field->viewport()->mapTo(&w.window, caret.bottomLeft());
        QVERIFY(offer->window() == &w.window);
        QVERIFY(w.window.rect().contains(offer->mapTo(&w.window, offer->rect().bottomRight())));
        QVERIFY(qAbs(offer->mapTo(&w.window, QPoint(0, 0)).y() - below.y()) < 12);

        // Taken after the paste and before the click, so the difference counts the conversion
        // alone.
        const std::size_t steps = w.provider.historyStepCount();
        QTest::mouseClick(offer->convertButton(), Qt::LeftButton);
        nextTurn();
        QVERIFY(!editor->pasteOffer());
        std::vector<MarkdownBlock> after = w.blocksOf(page);
        // A default MarkdownBlock is an empty text block. The page then holds 17 blocks: this one,
        // the title's heading at index 1, and the 15 of the source from index 2 on.
        QCOMPARE(after.front(), MarkdownBlock{}); // the block pasted into, its text gone
        QCOMPARE(after.at(1), (MarkdownBlock{.type = BlockType::heading1, .text = "원본"}));
        QCOMPARE(std::vector(after.begin() + 2, after.end()), blocks);
        QCOMPARE(w.provider.historyStepCount(), steps + 1);

        // One undo: the pasted text is back in its block, and the blocks are gone.
        w.provider.undo();
        nextTurn();
        QCOMPARE(w.provider.store().pages.find(page)->blockIds.size(), std::size_t(1));
        QCOMPARE(w.provider.block(editor->blockIdAt(0))->text, markdown);
        // `field` was fetched before the conversion, so this checks that the text on screen came
        // back with the undo, not only the one in the store.
        QCOMPARE(field->text(), QString::fromStdString(markdown));
    }

    // The choice by keyboard: Tab reaches it from the field, Tab moves between its buttons,
    // Enter answers, Escape keeps the text; typing on, or text that is no Markdown, keeps it
    // too. Pasted into the middle of a text, only the pasted part leaves it.
    void thePasteOfferAnswersTheKeyboard()
    {
        // `offered` is checked right after the paste and `converted` after the last key. The first
        // Tab lands on the convert button and a second one on the keep button; Shift+Tab from the
        // convert button wraps round to keep as well. The last two cases show that a "#" without a
        // space after it is no heading, so no offer appears.
        const struct {
            const char *name;
            const char *pasted;
            std::vector<int> keys; // after the paste; Qt::Key_unknown types "!"
            bool offered;
            bool converted;
        } cases[] = {
            {"Tab, Enter: converted", "- 하나\n- 둘", {Qt::Key_Tab, Qt::Key_Return}, true, true},
            {"Tab, Tab, Enter: kept",
             "- 하나\n- 둘",
             {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return},
             true,
             false},
            {"Tab, Shift+Tab wraps to 그대로 두기",
             "# 제목",
             {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space},
             true,
             false},
            {"Escape in the field", "1. 첫째", {Qt::Key_Escape}, true, false},
            {"Tab, Escape on the choice", "> 인용", {Qt::Key_Tab, Qt::Key_Escape}, true, false},
            {"typing on", "```", {Qt::Key_unknown}, true, false},
            {"a plain sentence", "그냥 문장입니다.", {}, false, false},
            {"a hash tag", "#태그", {}, false, false},
        };
        for (const auto &c : cases) {
            Window w;
            const QByteArray context = c.name;
            const std::string page = w.addNote("p", {{.text = "앞뒤"}});
            w.provider.navigateToPage(page);
            nextTurn();
            auto *editor = w.find<BlockEditorWidget>("blockEditor");
            const std::string block = editor->blockIdAt(0);
            // Puts the caret at the start of the block, so one step to the right leaves it between
            // the two characters.
            editor->focusBlock(block, true);
            BlockTextField *field = editor->itemAt(0)->field();
            QTest::keyClick(field, Qt::Key_Right); // between 앞 and 뒤
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            nextTurn();
            QCOMPARE(bool(editor->pasteOffer()), c.offered);
            for (const int key : c.keys) {
                // Asked anew for each key, because Tab moves the focus from the field to the
                // buttons and Escape moves it back. Sending every key to the field would bypass
                // the offer.
                QWidget *at = QApplication::focusWidget();
                QVERIFY2(at, context);
                if (key == Qt::Key_unknown)
                    QTest::keyClicks(at, QStringLiteral("!"));
                else if (key == Qt::Key_Backtab)
                    QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
                else
                    QTest::keyClick(at, Qt::Key(key));
                nextTurn();
            }
            QVERIFY2(!editor->pasteOffer(), context);
            const std::vector<std::string> ids = w.provider.store().pages.find(page)->blockIds;
            const std::string text = w.provider.block(block)->text;
            if (c.converted) {
                // The pasted part is taken out and the text around it closes up again: "앞- 하나\n-
                // 둘뒤" goes back to "앞뒤", and the two bullets follow as blocks of their own.
                QCOMPARE(text, std::string("앞뒤"));
                QCOMPARE(w.blocksOf(page),
                         (std::vector<MarkdownBlock>{{.text = "앞뒤"},
                                                     {.type = BlockType::bullet, .text = "하나"},
                                                     {.type = BlockType::bullet, .text = "둘"}}));
                // The caret goes to the last block made.
                QCOMPARE(editor->focusedBlockId(), std::optional(ids.back()));
            } else {
                QCOMPARE(ids.size(), std::size_t(1));
                // The paste stays between the two characters. When typing on, the "!" lands right
                // after it, so "앞뒤" with ``` pasted becomes "앞```!뒤".
                const std::string typed = std::string("앞") + c.pasted +
                                          (c.keys == std::vector<int>{Qt::Key_unknown} ? "!" : "") +
                                          "뒤";
                QCOMPARE(QString::fromStdString(text), QString::fromStdString(typed));
                // The keyboard is back in the field.
                QVERIFY2(field->hasFocus(), context);
            }
        }
    }

    // The calendar's "내보내기" writes kivora_calendar.ics; its "가져오기" reads it into another
    // workspace, and a second time adds nothing and says so.
    void theCalendarIsExportedAndImportedAgain()
    {
        // Two workspaces are open at once, sharing nothing but the exported file and the toast, so
        // whatever turns up in the second must have come through the .ics file.
        Window from;
        const kivora::LocalDate today = kivora::today(from.clock);
        kivora::CalendarSchedule meeting;
        meeting.id = "1";
        meeting.title = "회의";
        // One entry has a time and the other none, so the round trip covers both a timed and an
        // all-day event.
        meeting.startTime = kivora::TimeOfDay{9, 30};
        from.provider.addCalendarSchedule(kivora::_dateKey(today), meeting);
        kivora::CalendarSchedule holiday;
        holiday.id = "2";
        holiday.title = "휴가";
        from.provider.addCalendarSchedule(kivora::_dateKey(today), holiday);
        from.provider.navigateToCalendar();
        nextTurn();
        QVERIFY(from.screen->calendar());
        auto *exportButton = from.find<TextButton>("calendarExportButton");
        QVERIFY(exportButton);
        QCOMPARE(exportButton->text(), QStringLiteral("내보내기"));
        const std::string ics = from.path(QStringLiteral("cal.ics"));
        from.dialogs.answers = {ics};
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QCOMPARE(QString::fromStdString(from.dialogs.suggestedName),
                 QStringLiteral("kivora_calendar.ics"));
        QCOMPARE(from.dialogs.extensions, std::vector<std::string>{"ics"});
        QVERIFY(
            readFile(QString::fromStdString(ics)).startsWith(QStringLiteral("BEGIN:VCALENDAR")));
        // The export is finished when the click returns, so there is no wait here. The import
        // below reads its file in the background and needs finishTasks().
        QCOMPARE(toastText(),
                 QStringLiteral("success|저장 완료|저장됐습니다: ") + QString::fromStdString(ics));

        Window to;
        to.provider.navigateToCalendar();
        nextTurn();
        auto *importButton = to.find<TextButton>("calendarImportButton");
        QVERIFY(importButton);
        QCOMPARE(importButton->text(), QStringLiteral("가져오기"));
        to.dialogs.answers = {ics};
        QTest::mouseClick(importButton, Qt::LeftButton);
        QCOMPARE(to.dialogs.extensions, std::vector<std::string>{"ics"});
        to.finishTasks();
        QCOMPARE(toastText(), QStringLiteral("success|가져오기 완료|일정 2개를 가져왔습니다."));
        // Looked up under the date taken from the first window's clock, so an entry shifted by a
        // day in the file would be missing. The timed meeting comes first, the all-day entry
        // second.
        const auto stored = kivora::schedulesOn(to.provider.store().calendarSchedules, today);
        QCOMPARE(stored.size(), std::size_t(2));
        QCOMPARE(stored[0].title, std::string("회의"));
        QCOMPARE(stored[0].startTime, meeting.startTime);
        QCOMPARE(stored[1].title, std::string("휴가"));
        QVERIFY(!stored[1].startTime);

        // The same file again: both entries are recognised as already there, so the toast counts 2
        // left out and the total stays at 2.
        to.dialogs.answers = {ics};
        QTest::mouseClick(importButton, Qt::LeftButton);
        to.finishTasks();
        QCOMPARE(toastText(),
                 QStringLiteral("success|가져오기 완료|새로 가져온 일정이 없습니다. 이미 있는 "
                                "일정 2개는 넣지 않았습니다."));
        QCOMPARE(to.scheduleCount(), std::size_t(2));
    }

    // A .ics file dropped on the calendar is imported; a file that is not iCalendar, not UTF-8
    // or not there is refused with the reason and nothing changes.
    void aDroppedCalendarFileIsImportedAndABadOneRefused()
    {
        // Two events: the first is an all-day one on 10 March 2026, the second has no DTSTART and
        // cannot be placed on a day. One is therefore imported and one reported as left out, which
        // still counts as success.
        const QByteArray event = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                                 "BEGIN:VEVENT\r\nUID:a@t\r\nDTSTAMP:20260101T000000Z\r\n"
                                 "DTSTART;VALUE=DATE:20260310\r\nSUMMARY:가져온 일정\r\n"
                                 "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:b@t\r\n"
                                 "DTSTAMP:20260101T000000Z\r\nSUMMARY:날짜 없음\r\nEND:VEVENT\r\n"
                                 "END:VCALENDAR\r\n";
        // `added` of 0 marks a file that must be refused, and then the store is compared in full.
        // Empty bytes again mean that the file is never written.
        const struct {
            const char *name;
            QByteArray bytes;
            const char *toast;
            std::size_t added;
        } cases[] = {
            {"good.ics", event,
             "success|가져오기 완료|일정 1개를 가져왔습니다. 시작 날짜를 읽을 수 없는 일정 1개는 "
             "넣지 "
             "않았습니다.",
             1},
            {"notes.ics", "그냥 글입니다\n",
             "error|가져오기 실패|올바른 iCalendar 파일이 아닙니다: 일정(VCALENDAR)을 읽을 수 "
             "없습니다",
             0},
            {"latin1.ics", "BEGIN:VCALENDAR\r\nSUMMARY:caf\xe9\r\nEND:VCALENDAR\r\n",
             "error|가져오기 실패|올바른 iCalendar 파일이 아닙니다: UTF-8 텍스트 파일이 아닙니다",
             0},
            {"gone.ics", {}, "error|가져오기 실패|파일을 읽을 수 없습니다: ", 0},
        };
        for (const auto &c : cases) {
            Window w;
            w.provider.navigateToCalendar();
            nextTurn();
            CalendarScreen *calendar = w.screen->calendar();
            QVERIFY(calendar);
            const std::string path = w.path(QString::fromUtf8(c.name));
            if (!c.bytes.isEmpty())
                QVERIFY(writeFile(path, c.bytes));
            // The whole store as text and the number of history steps, so that a refused file can
            // be shown to have changed nothing and left no step to undo.
            const std::string before = w.provider.store().toJsonText();
            const std::size_t steps = w.provider.historyStepCount();

            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
            const QPoint at = calendar->grid()->geometry().center();
            // The events are sent straight to the calendar screen, entry before drop as in a real
            // drag. sendEvent returns once the event is handled, so its accepted state can be read
            // on the next line.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(calendar, &enter);
            // Accepted in every case, even for gone.ics, which does not exist. Entry goes by the
            // URL alone, and the contents are judged only after the drop.
            QVERIFY2(enter.isAccepted(), c.name);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(calendar, &drop);
            w.finishTasks();

            // Only the beginning is compared, because the message for a file that cannot be read
            // goes on after the expected text.
            QVERIFY2(toastText().startsWith(QString::fromUtf8(c.toast)), qPrintable(toastText()));
            QCOMPARE(w.scheduleCount(), c.added);
            if (c.added == 0) {
                QCOMPARE(w.provider.store().toJsonText(), before);
                QCOMPARE(w.provider.historyStepCount(), steps);
            }
        }

        // Only a local .ics file is taken.
        Window w;
        w.provider.navigateToCalendar();
        nextTurn();
        QMimeData text;
        text.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w.screen->calendar(), &enter);
        QVERIFY(!enter.isAccepted());
    }
};

QTEST_MAIN(InterchangeFlowsTest)
#include "interchange_flows_test.moc"
