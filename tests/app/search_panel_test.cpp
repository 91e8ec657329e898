/*
 * Drives the search panel over a plain host window with key, mouse and input method events, and
 * compares what it lists with what the workspace provider finds. Each test builds a Fixture, which
 * prepares the workspace, shows the window and gives the keyboard to a field behind the panel.
 * open() has to come before anything that reads the panel, its list or its field, as these are
 * looked up in the window on each call. Pages visited through the provider before opening decide
 * what is listed while the query is empty.
 */
#include "controller_bridge.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"
#include "widgets/search_panel.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// A 1280 x 800 window over the default workspace: "시작하기" (whose blocks mention "페이지"
// twice), and "프로젝트" holding "노트". No page has been visited yet. The second of two fields
// of the window has the keyboard.
struct Fixture {
    Fixture()
    {
        workspace.provider.initialize();
        host.resize(1280, 800);
        // Comes first in the tab order, so a focus that merely fell back to the window's first
        // field would land here and not on behind.
        new QLineEdit(&host);
        behind = new QLineEdit(&host);
        host.show();
        host.activateWindow();
        if (!QTest::qWaitForWindowActive(&host))
            qWarning("the test window did not become active");
        behind->setFocus();
        nextTurn();
    }

    kivora::WorkspaceProvider &provider() { return workspace.provider; }

    // Matches the whole title and gives an empty string when no page has it. With duplicate titles
    // the first page in the store's order wins, so use it only for titles that are unique.
    std::string idOf(std::string_view title)
    {
        for (const auto &[id, page] : provider().store().pages)
            if (page.title == title)
                return id;
        return {};
    }

    void open() { showSearchPanel(&host, bridge, theme); }

    // Null until open() has built the panel; list(), field() and shownIds() go through it
    // unchecked and need it to exist.
    SearchWidget *panel() const { return host.findChild<SearchWidget *>("searchPanel"); }
    SearchResultList *list() const { return panel()->list(); }
    QLineEdit *field() const { return panel()->field(); }
    QWidget *barrier() const { return host.findChild<QWidget *>("searchBarrier"); }
    // A barrier that is hidden but not yet deleted counts as closed, since deletion may come later
    // than closing.
    bool isOpen() const { return barrier() && !barrier()->isHidden(); }

    // Hangul cannot go through QTest::keyClicks; an input method commit is what the IME sends.
    void type(const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field(), &event);
    }

    // Keys go to the field even when they are meant for the list, because the field keeps the
    // keyboard while the panel is open.
    void key(Qt::Key key) { QTest::keyClick(field(), key); }

    QStringList shownIds() const
    {
        QStringList ids;
        for (const SearchEntry &entry : list()->entries())
            ids << entry.pageId;
        return ids;
    }

    // Closes the panel and lets it go, so the next opening starts afresh.
    void close()
    {
        // Escape is sent only to an open panel, as key() reaches the field through the panel.
        if (isOpen())
            key(Qt::Key_Escape);
        // Deferred deletes normally wait for control to return to an event loop. Asking for them
        // by type runs them now, so later lookups do not meet the old panel.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The order matters: the bridge is built on the provider, and members are destroyed in
    // reverse, so the host takes an open panel down while the theme, bridge and workspace it was
    // given still exist.
    TestWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    QWidget host;
    QLineEdit *behind = nullptr;
};

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

class SearchPanelTest final : public QObject {
    Q_OBJECT
private slots:
    void opensOverTheWindowWithTheFieldFocusedAndTheRecentPages();
    void typingListsTheResultsInTheControllersOrder_data();
    void typingListsTheResultsInTheControllersOrder();
    void anImeCompositionSearchesAsItIsTyped();
    void arrowsMoveTheHighlightAndEnterOpensIt();
    void theHighlightFollowsThePointerAndAClickOpens();
    void escapeAndTheBarrierCloseWithoutNavigating_data();
    void escapeAndTheBarrierCloseWithoutNavigating();
    void theCrossClearsTheQuery();
    void aSecondCallWhileOpenOpensNoSecondPanel();
};

void SearchPanelTest::opensOverTheWindowWithTheFieldFocusedAndTheRecentPages()
{
    Fixture f;
    f.open();
    QVERIFY(f.isOpen());
    QCOMPARE(f.barrier()->geometry(), f.host.rect());
    QCOMPARE(f.panel()->width(), SearchWidget::panelWidth);
    QVERIFY(f.panel()->height() <= SearchWidget::maxPanelHeight);
    QCOMPARE(f.panel()->geometry().center(), f.host.rect().center());
    QVERIFY(f.field()->hasFocus());
    // The panel is modal: the keyboard cannot leave it for the window behind.
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        QVERIFY(f.field()->hasFocus());
    }
    QVERIFY(f.field()->text().isEmpty());
    // With no query and no visited page there is nothing to list, so the prompt is shown and the
    // highlight is -1, meaning no row.
    QVERIFY(f.list()->entries().empty());
    QCOMPARE(f.list()->emptyText(), QStringLiteral("검색어를 입력하세요"));
    QCOMPARE(f.list()->highlightedIndex(), -1);
    f.close();

    // The latest visit is listed first: visiting "노트" and then "프로젝트" puts "노트" in row 1. The
    // panel was closed above because opening it while open would leave it as it is.
    f.provider().navigateToPage(f.idOf("노트"));
    f.provider().navigateToPage(f.idOf("프로젝트"));
    f.open();
    QCOMPARE(f.shownIds(), (QStringList{qs(f.idOf("프로젝트")), qs(f.idOf("노트"))}));
    QCOMPARE(f.list()->entries()[1].title, QStringLiteral("노트"));
    QCOMPARE(f.list()->entries()[1].icon, QStringLiteral("📝"));
    QCOMPARE(f.list()->entries()[1].secondLine, QStringLiteral("최근 방문"));
    QCOMPARE(f.list()->highlightedIndex(), 0);
    QVERIFY(f.list()->emptyText().isEmpty());
}

void SearchPanelTest::typingListsTheResultsInTheControllersOrder_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("emptyText"); // empty when results show
    QTest::newRow("title") << QStringLiteral("노트") << QString();
    QTest::newRow("blocks") << QStringLiteral("페이지") << QString();
    QTest::newRow("title and blocks") << QStringLiteral("시작") << QString();
    QTest::newRow("nothing") << QStringLiteral("없는말")
                             << QStringLiteral("\"없는말\" 검색 결과 없음");
    // Blanks are not treated as an empty query: all three are echoed between the quotes, and the
    // prompt for an empty field does not appear.
    QTest::newRow("blanks only") << QStringLiteral("   ")
                                 << QStringLiteral("\"   \" 검색 결과 없음");
}

void SearchPanelTest::typingListsTheResultsInTheControllersOrder()
{
    QFETCH(QString, query);
    QFETCH(QString, emptyText);
    Fixture f;
    // Leaves one recent page, so the panel opens with "노트" listed and the typed query has to
    // replace that list.
    f.provider().navigateToPage(f.idOf("노트"));
    f.open();
    f.type(query);
    QCOMPARE(f.panel()->query(), query);
    QCOMPARE(f.list()->emptyText(), emptyText);

    // The provider's own answer is the yardstick, row by row, so the test need not repeat the
    // rules for matching and ranking.
    const auto results = f.provider().search(query.toStdString());
    QCOMPARE(f.list()->entries().size(), results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const SearchEntry &entry = f.list()->entries()[i];
        QCOMPARE(entry.pageId, qs(results[i].pageId));
        QCOMPARE(entry.title, qs(results[i].title));
        // A result that is not a title match is expected to carry a snippet, which is read
        // unchecked. Its line breaks become blanks so that it fits one line.
        if (results[i].matchType == "title")
            QCOMPARE(entry.secondLine, QStringLiteral("제목 일치"));
        else
            QCOMPARE(entry.secondLine, qs(*results[i].snippet).replace('\n', ' '));
    }
    if (!results.empty())
        QCOMPARE(f.list()->highlightedIndex(), 0);
}

void SearchPanelTest::anImeCompositionSearchesAsItIsTyped()
{
    Fixture f;
    f.open();
    // Holds composed text and no commit, so the field's text() does not change; the query has to
    // take in the composition as well.
    QInputMethodEvent composing(QStringLiteral("노"), {});
    QApplication::sendEvent(f.field(), &composing);
    QCOMPARE(f.panel()->query(), QStringLiteral("노"));
    QCOMPARE(f.list()->entries().size(), f.provider().search("노").size());
    // value(0) gives an empty string for an empty list, so a search that finds nothing fails the
    // comparison instead of reading past the end.
    QCOMPARE(f.shownIds().value(0), qs(f.idOf("노트")));

    // Committing the syllable and composing the next one searches the whole word, once.
    QInputMethodEvent next(QStringLiteral("트"), {});
    next.setCommitString(QStringLiteral("노"));
    QApplication::sendEvent(f.field(), &next);
    // The query is the committed text plus the composition, "노" + "트", while the field's own text
    // holds only the committed "노".
    QCOMPARE(f.panel()->query(), QStringLiteral("노트"));
    QCOMPARE(f.field()->text(), QStringLiteral("노"));
    QCOMPARE(f.list()->entries().size(), f.provider().search("노트").size());
}

void SearchPanelTest::arrowsMoveTheHighlightAndEnterOpensIt()
{
    Fixture f;
    // The last page visited comes first, so the rows are "노트", "프로젝트" and "시작하기", and row 1 is
    // "프로젝트".
    for (const char *title : {"시작하기", "프로젝트", "노트"})
        f.provider().navigateToPage(f.idOf(title));
    f.open();
    QCOMPARE(f.list()->entries().size(), 3u);

    struct Step {
        Qt::Key key;
        int highlight;
    };
    // The highlight starts at row 0 of three and stops at both ends instead of wrapping: the first
    // Up stays at 0 and the third Down stays at 2. The last Up leaves it on row 1, the row Enter
    // is to open.
    const Step steps[] = {
        {Qt::Key_Up, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}};
    for (const Step &step : steps) {
        f.key(step.key);
        QCOMPARE(f.list()->highlightedIndex(), step.highlight);
    }

    // Read before Enter, because the list may go away with the panel.
    const QString chosen = f.list()->entries()[1].pageId;
    QCOMPARE(chosen, qs(f.idOf("프로젝트")));
    f.key(Qt::Key_Return);
    QVERIFY(!f.isOpen());
    QCOMPARE(qs(f.provider().currentPageId().value_or("")), chosen);
}

void SearchPanelTest::theHighlightFollowsThePointerAndAClickOpens()
{
    Fixture f;
    f.open();
    f.type(QStringLiteral("노")); // "노트" by its title, "시작하기" by a block
    QCOMPARE(f.shownIds(), (QStringList{qs(f.idOf("노트")), qs(f.idOf("시작하기"))}));

    // The pointer is shared by every test: start it somewhere else so the move is delivered.
    QTest::mouseMove(f.list(), QPoint(1, 1));
    QTest::mouseMove(f.list(), f.list()->entryRect(1).center());
    QCOMPARE(f.list()->highlightedIndex(), 1);
    // The key moves the highlight to row 0 while the pointer stays over row 1, so the click below
    // has to open the row under the pointer and not the highlighted one.
    f.key(Qt::Key_Up);
    QCOMPARE(f.list()->highlightedIndex(), 0);

    const QString chosen = f.list()->entries()[1].pageId;
    QTest::mouseClick(f.list(), Qt::LeftButton, {}, f.list()->entryRect(1).center());
    QVERIFY(!f.isOpen());
    QCOMPARE(qs(f.provider().currentPageId().value_or("")), chosen);
}

void SearchPanelTest::escapeAndTheBarrierCloseWithoutNavigating_data()
{
    QTest::addColumn<bool>("byBarrier");
    QTest::newRow("escape") << false;
    QTest::newRow("barrier click") << true;
}

void SearchPanelTest::escapeAndTheBarrierCloseWithoutNavigating()
{
    QFETCH(bool, byBarrier);
    Fixture f;
    f.provider().navigateToPage(f.idOf("노트"));
    f.open();
    const auto before = f.provider().currentPageId();
    // This query finds "시작하기" while "노트" is current, so a close that also opened the highlighted
    // result would change the current page.
    f.type(QStringLiteral("시작"));

    // A click on the panel itself is not a click on the barrier.
    QTest::mouseClick(f.panel(), Qt::LeftButton, {}, QPoint(f.panel()->width() / 2, 5));
    QVERIFY(f.isOpen());

    // The point (10, 10) is near the barrier's corner, away from the centred panel; the barrier's
    // middle is covered by it.
    if (byBarrier)
        QTest::mouseClick(f.barrier(), Qt::LeftButton, {}, QPoint(10, 10));
    else
        f.key(Qt::Key_Escape);
    QVERIFY(!f.isOpen());
    QCOMPARE(f.provider().currentPageId(), before);
    // The keyboard goes back to the field that had it before the panel opened.
    QVERIFY(f.behind->hasFocus());
}

void SearchPanelTest::theCrossClearsTheQuery()
{
    Fixture f;
    f.provider().navigateToPage(f.idOf("노트"));
    f.open();
    auto *cross = f.panel()->findChild<QAbstractButton *>("searchClear");
    QVERIFY(cross->isHidden());
    f.type(QStringLiteral("페이지"));
    QVERIFY(cross->isVisible());

    QTest::mouseClick(cross, Qt::LeftButton);
    QVERIFY(f.field()->text().isEmpty());
    QVERIFY(f.field()->hasFocus());
    QVERIFY(cross->isHidden());
    // An emptied query is the same state as a fresh opening, so the recent page is listed again.
    QCOMPARE(f.shownIds(), QStringList{qs(f.idOf("노트"))});
}

void SearchPanelTest::aSecondCallWhileOpenOpensNoSecondPanel()
{
    Fixture f;
    f.open();
    f.type(QStringLiteral("노트"));
    f.open();
    QCOMPARE(f.host.findChildren<SearchWidget *>().size(), 1);
    QCOMPARE(f.panel()->query(), QStringLiteral("노트")); // the open panel is left as it is

    // Closed, a new call opens a fresh panel.
    f.close();
    f.open();
    // Depends on close() having run the deferred delete; an old panel still waiting for it would
    // be counted as a second child.
    QCOMPARE(f.host.findChildren<SearchWidget *>().size(), 1);
    QVERIFY(f.panel()->query().isEmpty());
}

QTEST_MAIN(SearchPanelTest)
#include "search_panel_test.moc"
