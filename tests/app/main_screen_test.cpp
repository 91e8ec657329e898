#include "controller_bridge.h"
#include "kivora_app.h"
#include "screens/main_screen.h"
#include "services/storage_service.h"
#include "support/animation_clock.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"
#include "widgets/design/design_canvas.h"
#include "widgets/page_title_field.h"
#include "widgets/sidebar/sidebar_widget.h"

#include <QDialog>
#include <QInputMethodEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The root view on the default workspace, shown, active and past its loader.
struct ShownApp {
    TestWorkspace workspace;
    KivoraApp app{workspace.provider};

    // `stored`: the document the store holds at start, if not the default workspace.
    explicit ShownApp(const std::string &stored = {})
    {
        if (!stored.empty())
            workspace.preferences.setValue("kivora_workspace", stored);
        app.resize(1280, 800);
        app.show();
        app.start();
        nextTurn();
        app.activateWindow();
        // A constructor cannot fail the test function, and every test needs the keyboard.
        if (!QTest::qWaitForWindowActive(&app))
            qFatal("the window never became active");
    }
    kivora::WorkspaceProvider &provider() { return workspace.provider; }
    MainScreen &screen() { return *app.mainScreen(); }
    QWidget *child(const char *name) { return app.findChild<QWidget *>(QString::fromLatin1(name)); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &app,
                        Qt::Key(key), modifiers);
    }
    std::size_t pageCount() const { return workspace.provider.store().pages.size(); }
};

// The visible dialog of that name over the window, once it has opened; null after two seconds.
QDialog *openDialog(const QWidget &window, const char *name)
{
    QDialog *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QDialog *dialog : window.findChildren<QDialog *>(QString::fromLatin1(name)))
                if (dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        },
        2000);
    return found;
}

// Clicks the option of that name in `dialog`; false when there is no dialog or no such option.
[[nodiscard]] bool pick(QDialog *dialog, const char *option)
{
    QWidget *row = dialog ? dialog->findChild<QWidget *>(QString::fromLatin1(option)) : nullptr;
    if (row)
        QTest::mouseClick(row, Qt::LeftButton);
    return row != nullptr;
}

} // namespace

class MainScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A design page that is current at start-up takes the tools' letters at once, as one
    // opened from the sidebar does: its canvas has the keyboard before the window is active.
    void aDesignPageCurrentAtStartTakesTheToolKeys()
    {
        const kivora::SystemClock clock;
        kivora::WorkspaceStore stored = kivora::StorageService::createDefault(clock);
        kivora::PageRecord design = kivora::PageRecord::create("그림", clock);
        design.pageType = kivora::PageType::design;
        design.lastVisitedAt = clock.now();
        stored.rootPageIds.push_back(design.id);
        stored.pages.insertOrAssign(design.id, design);
        ShownApp shown(stored.toJsonText());
        QCOMPARE(shown.provider().currentPageId(), std::optional(design.id));
        auto *canvas = shown.app.findChild<DesignCanvas *>(QStringLiteral("designCanvas"));
        QVERIFY(canvas);
        QCOMPARE(QApplication::focusWidget(), canvas);
        QTest::keyClick(canvas, Qt::Key_R);
        QCOMPARE(canvas->tool(), kivora::DesignTool::rect);
        QTest::keyClick(canvas, Qt::Key_H);
        QCOMPARE(canvas->tool(), kivora::DesignTool::hand);
    }

    void controlBackslashSlidesTheSidebarAwayAndBack()
    {
        ShownApp shown;
        QWidget *slot = shown.child("sidebarSlot");
        QWidget *work = shown.child("editorScreen");
        QVERIFY(slot && work);
        QCOMPARE(slot->width(), SidebarWidget::panelWidth);
        QCOMPARE(work->x(), SidebarWidget::panelWidth + 1); // after the 1-wide line

        AnimationClock clock;
        shown.press(Qt::Key_Backslash);
        QVERIFY(!shown.screen().isSidebarVisible());
        clock.advanceBy(std::chrono::milliseconds(MainScreen::slideMs / 2));
        QVERIFY(slot->width() > 0 && slot->width() < SidebarWidget::panelWidth);
        clock.advanceBy(std::chrono::milliseconds(MainScreen::slideMs / 2 + 16));
        QCOMPARE(slot->width(), 0);
        QCOMPARE(work->x(), 0);
        QCOMPARE(work->width(), shown.screen().width());
        // The sidebar keeps its width while the slot clips it.
        QCOMPARE(shown.app.findChild<SidebarWidget *>()->width(), SidebarWidget::panelWidth);

        shown.press(Qt::Key_Backslash);
        clock.advanceBy(std::chrono::milliseconds(MainScreen::slideMs + 16));
        QCOMPARE(slot->width(), SidebarWidget::panelWidth);
        QCOMPARE(work->x(), SidebarWidget::panelWidth + 1);
    }

    // Control+N asks for a kind; the page is made only when one is picked, at the top level,
    // and becomes current, leaving the calendar. Its title takes the keyboard wherever the
    // keyboard was, the sidebar's calendar button included.
    void controlNCreatesATopLevelPageOfThePickedKind()
    {
        struct Case {
            const char *option;
            kivora::PageType type;
            bool fromCalendar;
        } cases[] = {{"pageTypeOption_note", kivora::PageType::note, false},
                     {"pageTypeOption_board", kivora::PageType::board, true},
                     {"pageTypeOption_erd", kivora::PageType::erd, false},
                     {"pageTypeOption_design", kivora::PageType::design, true}};
        for (const Case &c : cases) {
            ShownApp shown;
            if (c.fromCalendar) {
                QWidget *calendar = shown.child("sidebarCalendarButton");
                QTest::mouseClick(calendar, Qt::LeftButton);
                nextTurn();
                QVERIFY(shown.child("calendarScreen"));
                // The calendar takes the keyboard for its arrows; it goes back to the button.
                QCOMPARE(QApplication::focusWidget(), shown.child("calendarGrid"));
                calendar->setFocus(Qt::MouseFocusReason);
                QCOMPARE(QApplication::focusWidget(), calendar);
            }
            const std::size_t roots = shown.provider().rootPages().size();
            shown.press(Qt::Key_N);
            QVERIFY(pick(openDialog(shown.app, "pageTypeDialog"), c.option));
            nextTurn();
            const kivora::PageRecord *page = shown.provider().currentPage();
            QVERIFY(page);
            QCOMPARE(page->pageType, c.type);
            QVERIFY(!page->parentId);
            QCOMPARE(shown.provider().rootPages().size(), roots + 1);
            QVERIFY(!shown.provider().showCalendar());
            QVERIFY(shown.child("editorScreen"));
            // Typing names the new page at once: its title is focused and selected. A design
            // page has no title field.
            auto *field = qobject_cast<PageTitleField *>(QApplication::focusWidget());
            if (c.type == kivora::PageType::design) {
                QVERIFY(!field);
                continue;
            }
            QVERIFY(field);
            QCOMPARE(field->textCursor().selectedText(), QStringLiteral("제목 없음"));
            shown.press(Qt::Key_Space, Qt::NoModifier);
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("회의"));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &commit);
            nextTurn();
            QCOMPARE(QString::fromStdString(shown.provider().currentPage()->title),
                     QStringLiteral(" 회의"));
            QVERIFY(!shown.provider().showCalendar());
        }
    }

    void dismissingThePageTypeDialogCreatesNothing()
    {
        ShownApp shown;
        const std::size_t pages = shown.pageCount();
        shown.press(Qt::Key_N);
        QPointer<QDialog> dialog = openDialog(shown.app, "pageTypeDialog");
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog);
        nextTurn();
        QCOMPARE(shown.pageCount(), pages);
    }

    void controlSSavesAtOnceAndControlPAsksForTheSearchOnce()
    {
        ShownApp shown;
        shown.provider().updateWorkspaceName("저장 확인");
        shown.press(Qt::Key_S);
        QTRY_VERIFY_WITH_TIMEOUT(
            shown.workspace.preferences.read(kivora::StorageService::storageKey)
                    .value_or("")
                    .find("저장 확인") != std::string::npos,
            500); // well before the 600 ms auto-save

        QSignalSpy search(&shown.screen(), &MainScreen::searchRequested);
        shown.press(Qt::Key_P);
        QCOMPARE(search.count(), 1);
        const auto panels = [&] {
            int shownPanels = 0;
            for (QWidget *panel : shown.app.findChildren<QWidget *>(QStringLiteral("searchPanel")))
                shownPanels += panel->isVisible();
            return shownPanels;
        };
        QCOMPARE(panels(), 1);
        // The panel holds the keyboard now; a second press opens no second panel.
        shown.press(Qt::Key_P);
        QCOMPARE(panels(), 1);
    }

    // Meta is not Control: the same letters with it, or with Shift added, do nothing.
    void otherModifiersLeaveTheShortcutsAlone()
    {
        ShownApp shown;
        QSignalSpy search(&shown.screen(), &MainScreen::searchRequested);
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::MetaModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
            shown.press(Qt::Key_Backslash, modifiers);
            shown.press(Qt::Key_P, modifiers);
            shown.press(Qt::Key_N, modifiers);
        }
        QVERIFY(shown.screen().isSidebarVisible());
        QCOMPARE(search.count(), 0);
        QTest::qWait(50);
        QVERIFY(!shown.app.findChild<QDialog *>(QStringLiteral("pageTypeDialog")));
    }

    // The whole window moves to the other look over 200 ms, through colours of neither look.
    void aChangeOfThemeIsAnimatedAcrossTheWindow()
    {
        AnimationClock clock;
        ShownApp shown;
        shown.provider().setTheme("light");
        nextTurn();
        clock.advanceBy(std::chrono::milliseconds(ThemeState::transitionMs + 16));
        QCOMPARE(shown.app.theme().colors().windowBackground,
                 colorsOf(Look::light).windowBackground);

        shown.provider().setTheme("dark");
        nextTurn();
        QCOMPARE(shown.app.theme().look(), Look::dark);
        clock.advanceBy(std::chrono::milliseconds(ThemeState::transitionMs / 2));
        const QColor halfway = shown.app.palette().color(QPalette::Window);
        QVERIFY(halfway != colorsOf(Look::light).windowBackground &&
                halfway != colorsOf(Look::dark).windowBackground);
        clock.advanceBy(std::chrono::milliseconds(ThemeState::transitionMs / 2 + 16));
        QCOMPARE(shown.app.palette().color(QPalette::Window),
                 colorsOf(Look::dark).windowBackground);
        QCOMPARE(shown.app.theme().colors().sidebarBg, colorsOf(Look::dark).sidebarBg);
    }
};

QTEST_MAIN(MainScreenTest)
#include "main_screen_test.moc"
