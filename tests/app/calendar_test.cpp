#include "controller_bridge.h"
#include "core/support/fakes.h"
#include "platform/qt_scheduler.h"
#include "platform/reminder_notifier.h"
#include "providers/workspace_provider.h"
#include "screens/calendar_screen.h"
#include "support/test_workspace.h"
#include "support/typing.h"
#include "theme/theme_state.h"
#include "widgets/calendar/month_grid_view.h"
#include "widgets/calendar/month_picker_dialog.h"
#include "widgets/calendar/schedule_dialog.h"
#include "widgets/calendar/schedule_form_widgets.h"
#include "widgets/calendar/schedule_list.h"
#include "widgets/calendar/time_picker_dialog.h"
#include "widgets/common/color_swatches.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/overlay_layer.h"
#include "widgets/common/text_button.h"
#include "widgets/common/toast.h"
#include "json/reader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using kivora::CalendarSchedule;
using kivora::LocalDate;
using kivora::testing::FakeClock;
using kivora::testing::ManualScheduler;
using namespace std::chrono_literals;

namespace {

// A controller whose clock stands still on Friday 7 March 2025 at 09:05, on real Qt timers.
struct FixedClockWorkspace {
    MemoryPreferencesStore preferences;
    FakeClock clock{kivora::fromFields({2025, 3, 7, 9, 5, 0, 0})};
    QtScheduler scheduler;
    QTemporaryDir dataDirectory;
    kivora::WorkspaceProvider provider{
        {preferences, clock, scheduler, dataDirectory.path().toStdString()}};
};

// A controller whose time moves only when the test advances its scheduler.
struct ManualTimeWorkspace {
    MemoryPreferencesStore preferences;
    FakeClock clock;
    ManualScheduler scheduler{clock};
    QTemporaryDir data;
    kivora::WorkspaceProvider provider{{preferences, clock, scheduler, data.path().toStdString()}};
    ControllerBridge bridge{provider};
    ThemeState theme;

    explicit ManualTimeWorkspace(kivora::Timestamp start) : clock(start)
    {
        provider.initialize();
        scheduler.runPosted(0);
    }
};

// The calendar screen in an active window of its own.
struct Calendar {
    FixedClockWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    std::unique_ptr<CalendarScreen> screen;

    Calendar()
    {
        workspace.provider.initialize();
        nextTurn();
        theme.setLook(Look::light, false);
        screen = std::make_unique<CalendarScreen>(bridge, theme);
        screen->resize(1100, 760);
        screen->show();
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen.get()))
            qWarning("the calendar's window did not become active");
    }

    kivora::WorkspaceProvider &provider() { return workspace.provider; }
    MonthGridView *grid() const { return screen->grid(); }
    QString title() const
    {
        return screen->findChild<QLabel *>(QStringLiteral("calendarTitle"))->text();
    }
    template <typename T = QAbstractButton> T *button(const char *name) const
    {
        return screen->findChild<T *>(QString::fromLatin1(name));
    }
    void click(QWidget *widget, QPoint at = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, b, {}, at.isNull() ? widget->rect().center() : at);
        nextTurn();
    }
    void clickDay(LocalDate day) { click(grid(), grid()->cellRect(day).center()); }
    void key(int key)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        nextTurn();
    }
    void addStored(LocalDate day, const std::string &id, const std::string &title,
                   std::int64_t color = 0)
    {
        CalendarSchedule s;
        s.id = id;
        s.title = title;
        s.colorIndex = color;
        provider().addCalendarSchedule(kivora::_dateKey(day), s);
        nextTurn();
    }
    std::vector<CalendarSchedule> stored(LocalDate day)
    {
        return kivora::schedulesOn(provider().store().calendarSchedules, day);
    }
    ScheduleDialog *openDay(LocalDate day)
    {
        screen->showMonth(day);
        clickDay(day);
        clickDay(day);
        return screen->scheduleDialog();
    }
    QDialog *visibleDialog(const char *name) const
    {
        for (QDialog *dialog : screen->findChildren<QDialog *>(QString::fromLatin1(name)))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
};

template <typename T> T *part(QWidget *in, const char *name)
{
    return in->findChild<T *>(QString::fromLatin1(name));
}

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

class CalendarTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The grids the calendar is known by: six weeks for March 2025 from 23 February, exactly four
    // for February 2026; the title follows; today wears its circle only in its own month.
    void gridsOfMarch2025AndFebruary2026()
    {
        Calendar c;
        QCOMPARE(c.title(), QStringLiteral("2025 3월"));
        const auto &march = c.grid()->cells();
        QCOMPARE(march.size(), std::size_t(42));
        QCOMPARE(c.grid()->cellTexts({2025, 2, 23}), texts({"2월 23"}));
        QCOMPARE(c.grid()->cellTexts({2025, 3, 1}), texts({"3월 1"}));
        QCOMPARE(c.grid()->cellTexts({2025, 3, 2}), texts({"02"}));
        QCOMPARE(c.grid()->cellTexts({2025, 4, 1}), texts({"4월 1"}));
        QCOMPARE(qs(kivora::_dateKey(march.back().date)), QStringLiteral("2025-04-05"));
        QVERIFY(std::count_if(march.begin(), march.end(),
                              [](auto &cell) { return cell.isToday; }) == 1);
        // Cells share the width; the header row is 36 high.
        QCOMPARE(c.grid()->cellRect({2025, 2, 23}).top(), 36);
        QVERIFY(qAbs(c.grid()->cellRect({2025, 2, 23}).width() - c.grid()->width() / 7) <= 1);

        c.screen->showMonth({2026, 2, 1});
        QCOMPARE(c.title(), QStringLiteral("2026 2월"));
        QCOMPARE(c.grid()->cells().size(), std::size_t(28));
        QCOMPARE(c.grid()->cellTexts({2026, 2, 1}), texts({"2월 1"}));
        QVERIFY(c.grid()->cellRect({2026, 1, 31}).isNull());
        QVERIFY(std::none_of(c.grid()->cells().begin(), c.grid()->cells().end(),
                             [](auto &cell) { return cell.isToday; }));
    }

    // The arrows, Page Up and Page Down cross the year in both directions and keep the
    // selection; "오늘" comes back to this month and lets the selection go.
    void monthChangesAcrossTheYearEndAndToday()
    {
        Calendar c;
        c.screen->showMonth({2025, 12, 1});
        c.clickDay({2025, 12, 24});
        c.click(c.button("calendarNextMonth"));
        QCOMPARE(c.title(), QStringLiteral("2026 1월"));
        QVERIFY(c.screen->viewState().selectedDate() == LocalDate({2025, 12, 24}));
        c.click(c.button("calendarPreviousMonth"));
        c.click(c.button("calendarPreviousMonth"));
        QCOMPARE(c.title(), QStringLiteral("2025 11월"));

        c.grid()->setFocus();
        c.key(Qt::Key_PageDown);
        c.key(Qt::Key_PageDown);
        QCOMPARE(c.title(), QStringLiteral("2026 1월"));
        c.key(Qt::Key_PageUp);
        QCOMPARE(c.title(), QStringLiteral("2025 12월"));

        c.click(c.button("calendarTodayButton"));
        QCOMPARE(c.title(), QStringLiteral("2025 3월"));
        QVERIFY(!c.screen->viewState().selectedDate());
    }

    // A first click selects, a click elsewhere moves the selection, a second click on the same
    // day opens it; the keyboard does the same with the arrows and Enter, and Escape closes.
    void selectionAndOpeningByMouseAndKeyboard()
    {
        Calendar c;
        c.clickDay({2025, 3, 12});
        QVERIFY(c.screen->viewState().selectedDate() == LocalDate({2025, 3, 12}));
        QVERIFY(!c.screen->scheduleDialog());
        c.clickDay({2025, 2, 28}); // a neighbouring month's day: selectable, month unchanged
        QVERIFY(c.screen->viewState().selectedDate() == LocalDate({2025, 2, 28}));
        QCOMPARE(c.title(), QStringLiteral("2025 3월"));
        c.clickDay({2025, 2, 28});
        ScheduleDialog *dialog = c.screen->scheduleDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(part<QLabel>(dialog, "scheduleDialogDate")->text(),
                 QStringLiteral("2025년 2월 28일 (금)"));
        QCOMPARE(dialog->width(), 440);
        c.key(Qt::Key_Escape);
        QVERIFY(!c.visibleDialog("scheduleDialog"));

        Calendar k;
        k.grid()->setFocus();
        k.key(Qt::Key_Right); // selects today first
        QVERIFY(k.screen->viewState().selectedDate() == LocalDate({2025, 3, 7}));
        k.key(Qt::Key_Down);
        k.key(Qt::Key_Down);
        k.key(Qt::Key_Down);
        k.key(Qt::Key_Down);
        QVERIFY(k.screen->viewState().selectedDate() == LocalDate({2025, 4, 4}));
        QCOMPARE(k.title(), QStringLiteral("2025 4월"));
        k.key(Qt::Key_Left);
        k.key(Qt::Key_Return);
        QVERIFY(k.screen->scheduleDialog());
        QVERIFY(k.screen->scheduleDialog()->day() == LocalDate({2025, 4, 3}));
    }

    // The right click offers "일정추가", which selects the day and opens it; closing the menu
    // otherwise changes nothing. The menu key offers it for the selected day.
    void contextMenuAddsToTheDay()
    {
        Calendar c;
        const QRect cell = c.grid()->cellRect({2025, 3, 20});
        QContextMenuEvent dismissed(QContextMenuEvent::Mouse, cell.center(),
                                    c.grid()->mapToGlobal(cell.center()));
        QApplication::sendEvent(c.grid(), &dismissed);
        QMenu *menu = c.screen->dayMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), qsizetype(1));
        QCOMPARE(menu->actions().front()->text(), QStringLiteral("일정추가"));
        menu->close();
        nextTurn();
        QVERIFY(!c.screen->viewState().selectedDate());

        QContextMenuEvent chosen(QContextMenuEvent::Mouse, cell.center(),
                                 c.grid()->mapToGlobal(cell.center()));
        QApplication::sendEvent(c.grid(), &chosen);
        c.screen->dayMenu()->actions().front()->trigger();
        nextTurn();
        QVERIFY(c.screen->viewState().selectedDate() == LocalDate({2025, 3, 20}));
        QVERIFY(c.screen->scheduleDialog() && c.screen->scheduleDialog()->isVisible());

        // The menu key opens the selected day's menu, wherever the pointer is.
        Calendar k;
        k.clickDay({2025, 3, 3});
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                              k.grid()->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(k.grid(), &key);
        QVERIFY(k.screen->dayMenu());
        k.screen->dayMenu()->actions().front()->trigger();
        nextTurn();
        QVERIFY(k.screen->scheduleDialog());
        QVERIFY(k.screen->scheduleDialog()->day() == LocalDate({2025, 3, 3}));
    }

    // Two chips at most, then "+N 더보기"; the grid follows schedules added elsewhere, and
    // entries an imported file got wrong never fail it: they are left out, and a colour outside
    // the palette shows in the first colour.
    void chipsMoreLineAndImportedEntries()
    {
        Calendar c;
        for (int i = 0; i < 5; ++i)
            c.addStored({2025, 3, 10}, std::to_string(i), "일정 " + std::to_string(i), i);
        c.addStored({2025, 3, 11}, "a", "하나");
        c.addStored({2025, 3, 11}, "b", "둘");
        QCOMPARE(c.grid()->cellTexts({2025, 3, 10}),
                 texts({"10", "일정 0", "일정 1", "+3 더보기"}));
        QCOMPARE(c.grid()->cellTexts({2025, 3, 11}), texts({"11", "하나", "둘"}));
        QVERIFY(c.grid()->chipRect({2025, 3, 10}, 0).width() ==
                c.grid()->cellRect({2025, 3, 10}).width() - 8);

        kivora::WorkspaceStore store = c.provider().store();
        store.calendarSchedules.insertOrAssign(
            "2025-03-12", {kivora::json::RawText(R"({"id":"x"})"),
                           kivora::json::RawText(R"({"id":"y","title":"색","colorIndex":42})"),
                           kivora::json::RawText(R"({"id":"z","title":7})")});
        c.provider().replaceWorkspace(std::move(store));
        nextTurn();
        QCOMPARE(c.grid()->cellTexts({2025, 3, 12}), texts({"12", "색"}));
        c.grid()->grab(); // paints the odd colour
        ScheduleDialog *dialog = c.openDay({2025, 3, 12});
        QVERIFY(dialog);
        QCOMPARE(dialog->list()->rowCount(), std::size_t(1));
        dialog->grab();
    }

    // The picker opens on the shown month; the header switches to twelve years (2016 – 2027 for
    // 2025) and the chevrons page them; a year goes back to its months and a month closes the
    // picker on it. A click beside it changes nothing.
    void monthPickerModes()
    {
        Calendar c;
        c.click(c.button("calendarMonthPickerButton"));
        MonthPickerDialog *picker = c.screen->monthPicker();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(picker->width(), 280);
        MonthPickerView *view = picker->view();
        using Part = MonthPickerView::Part;
        QCOMPARE(qs(picker->picker().headerText()), QStringLiteral("2025년"));
        QVERIFY(picker->picker().cells()[2].highlighted);
        c.click(view, view->partRect(Part::header).center());
        QCOMPARE(qs(picker->picker().headerText()), QStringLiteral("2016 – 2027"));
        c.click(view, view->partRect(Part::back).center());
        QCOMPARE(qs(picker->picker().headerText()), QStringLiteral("2004 – 2015"));

        QTest::mouseMove(view, view->partRect(Part::cell, 3).center());
        QCOMPARE(view->hover().cell, 3);
        QCOMPARE(view->cursor().shape(), Qt::PointingHandCursor);

        c.click(view, view->partRect(Part::cell, 3).center());
        QVERIFY(picker->isVisible());
        QCOMPARE(qs(picker->picker().headerText()), QStringLiteral("2007년"));
        c.click(view, view->partRect(Part::cell, 10).center());
        QVERIFY(!c.visibleDialog("monthPickerDialog"));
        QCOMPARE(c.title(), QStringLiteral("2007 11월"));

        c.click(c.button("calendarMonthPickerButton"));
        picker = c.screen->monthPicker();
        QTest::mouseClick(picker->layer(), Qt::LeftButton, {}, QPoint(5, 5));
        nextTurn();
        QVERIFY(!c.visibleDialog("monthPickerDialog"));
        QCOMPARE(c.title(), QStringLiteral("2007 11월"));
    }

    // The form by mouse and keyboard: the time picker opens at now, takes typed digits and the
    // arrows and cancels without a trace; the end picker starts at the start; the clear marks;
    // colour and reminders (kept ascending); "추가" stores the trimmed title and resets the form;
    // a blank title adds nothing.
    void scheduleFormAddsAndResets()
    {
        Calendar c;
        ScheduleDialog *dialog = c.openDay({2025, 3, 5});
        QVERIFY(dialog);
        QVERIFY(!dialog->list()->isVisible());
        auto *title = part<QLineEdit>(dialog, "scheduleTitleField");
        QCOMPARE(QApplication::focusWidget(), title);
        QCOMPARE(title->placeholderText(), QStringLiteral("스케쥴 제목을 입력하세요"));
        auto *start = part<TimeField>(dialog, "scheduleStart");
        auto *end = part<TimeField>(dialog, "scheduleEnd");
        QVERIFY(!end->isVisible());

        // Cancelled: nothing changes.
        c.click(start->button());
        TimePickerDialog *picker = dialog->timePicker();
        QVERIFY(picker && picker->isVisible());
        QVERIFY(picker->time() == (kivora::TimeOfDay{9, 5}));
        c.key(Qt::Key_Escape);
        QVERIFY(!dialog->form().startTime());

        c.click(start->button());
        picker = dialog->timePicker();
        QCOMPARE(QApplication::focusWidget(), picker->hourField());
        QTest::keyClicks(picker->hourField(), QStringLiteral("22"));
        c.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker->minuteField());
        QTest::keyClicks(picker->minuteField(), QStringLiteral("00"));
        c.key(Qt::Key_Return);
        QVERIFY(dialog->form().startTime() == (kivora::TimeOfDay{22, 0}));
        QCOMPARE(start->button()->text(), QStringLiteral("22:00"));
        QVERIFY(end->isVisible());

        c.click(end->button());
        picker = dialog->timePicker();
        QVERIFY2(picker->time() == (kivora::TimeOfDay{22, 0}), "the end starts at the start");
        QTest::keyClicks(picker->hourField(), QStringLiteral("7"));
        c.key(Qt::Key_Up); // 08
        c.key(Qt::Key_Down);
        c.click(part<QAbstractButton>(picker, "timePickerOk"));
        QCOMPARE(end->button()->text(), QStringLiteral("07:00"));

        // The end's cross clears the end only; the start's clears both and hides the end.
        c.click(end->clearButton());
        QVERIFY(dialog->form().startTime() && !dialog->form().endTime());
        c.click(end->button());
        c.click(part<QAbstractButton>(dialog->timePicker(), "timePickerOk"));
        QVERIFY(dialog->form().endTime());
        c.click(start->clearButton());
        QVERIFY(!dialog->form().startTime() && !dialog->form().endTime());
        QVERIFY(!end->isVisible());
        QCOMPARE(start->button()->text(), QStringLiteral("시작 시간"));

        // Times again, a colour, reminders 1440 then 10.
        c.click(start->button());
        QTest::keyClicks(dialog->timePicker()->hourField(), QStringLiteral("22"));
        c.key(Qt::Key_Return);
        c.click(end->button());
        QTest::keyClicks(dialog->timePicker()->hourField(), QStringLiteral("7"));
        c.key(Qt::Key_Return);
        auto *colors = part<ColorSwatches>(dialog, "scheduleColors");
        c.click(colors, colors->swatchRect(3).center());
        auto *reminders = part<ReminderChips>(dialog, "scheduleReminders");
        c.click(reminders, reminders->chipRect(3).center());
        c.click(reminders, reminders->chipRect(0).center());
        c.click(reminders, reminders->chipRect(1).center());
        c.click(reminders, reminders->chipRect(1).center());

        QCOMPARE(dialog->form().colorIndex(), std::int64_t(3));
        QVERIFY(dialog->form().reminderMinutes() == (std::set<std::int64_t>{10, 1440}));

        // Blank: nothing is added, by Enter or by "추가".
        auto *add = part<QAbstractButton>(dialog, "scheduleAddButton");
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral("   "));
        c.key(Qt::Key_Return);
        c.click(add);
        QVERIFY(c.stored({2025, 3, 5}).empty());

        title->clear();
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral("  "));
        commitText(title, QStringLiteral("야간 작업"));
        QTest::keyClicks(title, QStringLiteral(" "));
        c.click(add);
        const auto stored = c.stored({2025, 3, 5});
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(qs(stored[0].title), QStringLiteral("야간 작업"));
        QCOMPARE(stored[0].colorIndex, std::int64_t(3));
        QVERIFY(stored[0].reminderMinutes == (std::vector<std::int64_t>{10, 1440}));
        QCOMPARE(qs(stored[0].id), qs(std::to_string(c.workspace.clock.epochMicros() / 1000)));
        QCOMPARE(dialog->list()->rowCount(), std::size_t(1));
        QVERIFY(dialog->list()->isVisible());
        // Only the hours were typed: the minutes kept the picker's start (now, then the start).
        QCOMPARE(dialog->list()->timeText(0), QStringLiteral("22:05 - 07:05"));

        // The form is empty again and the dialog stays.
        QVERIFY(dialog->isVisible());
        QVERIFY(title->text().isEmpty());
        QVERIFY(!dialog->form().startTime() && !end->isVisible());
        QCOMPARE(colors->current(), std::optional<std::size_t>(0));
        QVERIFY(dialog->form().reminderMinutes().empty());
        QCOMPARE(c.grid()->cellTexts({2025, 3, 5}), texts({"05", "야간 작업"}));

        // The title field has the caret again, however the schedule was added: the next one is
        // typed at once, and Enter adds it.
        QCOMPARE(QApplication::focusWidget(), title);
        commitText(QApplication::focusWidget(), QStringLiteral("다음 일정"));
        c.key(Qt::Key_Return);
        QCOMPARE(c.stored({2025, 3, 5}).size(), std::size_t(2));
        QCOMPARE(QApplication::focusWidget(), title);
    }

    // Reminder chips fill over 150 ms, read from the animations' clock.
    // The colour follows Left and Right at once and stops at the first and the last; the other
    // keys are the dialog's.
    void scheduleColourFollowsTheArrows()
    {
        Calendar c;
        ScheduleDialog *dialog = c.openDay({2025, 3, 5});
        QVERIFY(dialog);
        auto *colors = part<ColorSwatches>(dialog, "scheduleColors");
        colors->setFocus(Qt::TabFocusReason);
        for (const auto &[key, colour] : {std::pair{Qt::Key_Right, 1},
                                          {Qt::Key_Right, 2},
                                          {Qt::Key_Left, 1},
                                          {Qt::Key_Left, 0},
                                          {Qt::Key_Left, 0},
                                          {Qt::Key_Down, 0}}) {
            QTest::keyClick(colors, key);
            QCOMPARE(dialog->form().colorIndex(), std::int64_t(colour));
            QCOMPARE(colors->current(), std::optional(std::size_t(colour)));
        }
        c.click(colors, colors->swatchRect(4).center());
        QTest::keyClick(colors, Qt::Key_Right);
        QCOMPARE(dialog->form().colorIndex(), std::int64_t(4));
    }

    void reminderChipsAnimate()
    {
        Calendar c;
        ScheduleDialog *dialog = c.openDay({2025, 3, 5});
        auto *reminders = part<ReminderChips>(dialog, "scheduleReminders");
        c.click(reminders, reminders->chipRect(2).center());
        QVariantAnimation *animation = reminders->animation(2);
        QCOMPARE(animation->duration(), 150);
        QCOMPARE(animation->endValue().toReal(), 1.0);
        animation->setCurrentTime(150);
        QCOMPARE(reminders->fill(2), 1.0);
        QVERIFY(dialog->form().reminderMinutes() == (std::set<std::int64_t>{60}));
    }

    // Two schedules made in the same millisecond get different ids, so deleting one leaves the
    // other. The bin asks first: "취소" and a click beside it keep everything; "삭제" removes the
    // schedule from the day, the dialog and the grid, and the emptied day keeps its key.
    void deleteAsksAndIdsAreUnique()
    {
        Calendar c;
        ScheduleDialog *dialog = c.openDay({2025, 3, 14});
        auto *title = part<QLineEdit>(dialog, "scheduleTitleField");
        QTest::keyClicks(title, QStringLiteral("first"));
        c.key(Qt::Key_Return);
        QTest::keyClicks(title, QStringLiteral("second"));
        c.key(Qt::Key_Return); // the fake clock stood still: the same millisecond
        auto stored = c.stored({2025, 3, 14});
        QCOMPARE(stored.size(), std::size_t(2));
        QVERIFY(stored[0].id != stored[1].id);

        c.click(dialog->list()->deleteButton(0));
        QDialog *confirm = c.visibleDialog("scheduleDeleteDialog");
        QVERIFY(confirm);
        QCOMPARE(part<QLabel>(confirm, "scheduleDeleteTitle")->text(), QStringLiteral("일정 삭제"));
        QCOMPARE(part<QLabel>(confirm, "scheduleDeleteText")->text(),
                 QStringLiteral("\"first\" 일정을 삭제할까요?"));
        QVERIFY(qAbs(confirm->width() - c.screen->width() / 3) <= 2);
        c.click(part<QAbstractButton>(confirm, "scheduleDeleteCancel"));
        QCOMPARE(c.stored({2025, 3, 14}).size(), std::size_t(2));
        QCOMPARE(dialog->list()->rowCount(), std::size_t(2));

        c.click(dialog->list()->deleteButton(0));
        confirm = c.visibleDialog("scheduleDeleteDialog");
        QTest::mouseClick(static_cast<ThemedDialog *>(confirm)->layer(), Qt::LeftButton, {},
                          QPoint(3, 3));
        nextTurn();
        QVERIFY(!c.visibleDialog("scheduleDeleteDialog"));
        QVERIFY2(dialog->isVisible(), "the click beside the question closes only the question");
        QCOMPARE(c.stored({2025, 3, 14}).size(), std::size_t(2));

        c.click(dialog->list()->deleteButton(0));
        c.click(
            part<QAbstractButton>(c.visibleDialog("scheduleDeleteDialog"), "scheduleDeleteAccept"));
        stored = c.stored({2025, 3, 14});
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(qs(stored[0].title), QStringLiteral("second"));
        QCOMPARE(dialog->list()->rowCount(), std::size_t(1));
        QCOMPARE(dialog->list()->titleText(0), QStringLiteral("second"));

        c.click(dialog->list()->deleteButton(0));
        c.click(
            part<QAbstractButton>(c.visibleDialog("scheduleDeleteDialog"), "scheduleDeleteAccept"));
        QVERIFY(!dialog->list()->isVisible());
        const auto *day = c.provider().store().calendarSchedules.find("2025-03-14");
        QVERIFY(day && day->empty());
        QCOMPARE(c.grid()->cellTexts({2025, 3, 14}), texts({"14"}));
    }

    // A schedule clicked in the day's list fills the form: "저장" replaces it with the same id in
    // the same place; "새 스케줄" or Escape goes back to a new one without changing it. The
    // keyboard reaches a row with the arrows and edits it with Enter.
    void aScheduleIsEditedInItsPlace()
    {
        Calendar c;
        c.addStored({2025, 3, 5}, "1", "아침");
        c.addStored({2025, 3, 5}, "2", "점심", 1);
        c.addStored({2025, 3, 5}, "3", "저녁");
        ScheduleDialog *dialog = c.openDay({2025, 3, 5});
        auto *title = part<QLineEdit>(dialog, "scheduleTitleField");
        auto *add = part<TextButton>(dialog, "scheduleAddButton");
        ScheduleList *list = dialog->list();

        c.click(list, list->rowRect(1).center());
        QCOMPARE(dialog->editingId(), std::optional<std::string>("2"));
        QCOMPARE(title->text(), QStringLiteral("점심"));
        QCOMPARE(dialog->form().colorIndex(), std::int64_t(1));
        QCOMPARE(add->text(), QStringLiteral("저장"));
        QCOMPARE(QApplication::focusWidget(), title);
        title->selectAll();
        commitText(title, QStringLiteral("점심 약속"));
        auto *colors = part<ColorSwatches>(dialog, "scheduleColors");
        c.click(colors, colors->swatchRect(4).center());
        title->setFocus();
        c.key(Qt::Key_Return);
        auto stored = c.stored({2025, 3, 5});
        QCOMPARE(stored.size(), std::size_t(3));
        QCOMPARE(qs(stored[1].id), QStringLiteral("2"));
        QCOMPARE(qs(stored[1].title), QStringLiteral("점심 약속"));
        QCOMPARE(stored[1].colorIndex, std::int64_t(4));
        QVERIFY(!dialog->editingId());
        QCOMPARE(add->text(), QStringLiteral("추가"));
        QCOMPARE(title->text(), QString());

        // Left by "새 스케줄", then by Escape, with nothing changed; Escape again closes.
        c.click(list, list->rowRect(0).center());
        commitText(title, QStringLiteral("바뀜"));
        c.click(part<QAbstractButton>(dialog, "scheduleNewButton"));
        QVERIFY(!dialog->editingId());
        list->setFocus();
        c.key(Qt::Key_Down);
        c.key(Qt::Key_Return);
        QCOMPARE(dialog->editingId(), std::optional<std::string>("2"));
        c.key(Qt::Key_Escape);
        QVERIFY(!dialog->editingId() && dialog->isVisible());
        QCOMPARE(qs(c.stored({2025, 3, 5})[0].title), QStringLiteral("아침"));
        c.key(Qt::Key_Escape);
        QVERIFY(!c.visibleDialog("scheduleDialog"));
    }

    // A reminder shows at its time, once, through the injected clock and scheduler; one whose
    // time passed before the program ran never shows.
    void remindersShowOnceAtTheirTime()
    {
        ManualTimeWorkspace w(kivora::fromFields({2025, 3, 7, 9, 5, 0, 0}));
        QWidget window;
        ReminderNotifier notifier(w.bridge, &window, w.theme);
        QStringList shown;
        notifier.setShow([&](const QString &title, const QString &body) {
            shown << title + QStringLiteral(" | ") + body;
        });

        CalendarSchedule s;
        s.id = "1";
        s.title = "회의";
        s.startTime = kivora::TimeOfDay{10, 0};
        s.reminderMinutes = {10, 60}; // 09:00 has passed, 09:50 is ahead
        w.provider.addCalendarSchedule("2025-03-07", s);
        nextTurn();

        w.scheduler.advance(44min);
        QVERIFY(shown.isEmpty());
        w.scheduler.advance(1min);
        QCOMPARE(shown, QStringList{QStringLiteral("회의 | 10:00 시작 · 10분 전")});
        w.scheduler.advance(24h);
        QCOMPARE(shown.size(), qsizetype(1));
    }

    // Without a desktop's notification service a reminder is a toast with the bell, not the
    // tick that says something was saved.
    void aReminderWithoutTheDesktopsServiceIsABellToast()
    {
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        ManualTimeWorkspace w(kivora::fromFields({2025, 3, 7, 9, 5, 0, 0}));
        QWidget window;
        window.resize(800, 600);
        ReminderNotifier notifier(w.bridge, &window, w.theme);
        CalendarSchedule s;
        s.id = "1";
        s.title = "회의";
        s.startTime = kivora::TimeOfDay{9, 20};
        s.reminderMinutes = {10};
        w.provider.addCalendarSchedule("2025-03-07", s);
        nextTurn();
        w.scheduler.advance(5min);
        if (!bus.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        TopRightToast *toast = TopRightToast::current();
        QVERIFY(toast);
        QCOMPARE(toast->type(), ToastType::reminder);
        QCOMPARE(toast->title(), QStringLiteral("회의"));
    }

    // Left open overnight, the calendar moves today's circle at midnight by itself, here into
    // the next month's days at the grid's end, and keeps the month the user was looking at.
    void todayMovesAtMidnight()
    {
        ManualTimeWorkspace w(kivora::fromFields({2025, 3, 31, 23, 59, 0, 0}));
        CalendarScreen screen(w.bridge, w.theme);
        const auto todays = [&screen] {
            std::vector<LocalDate> days;
            for (const kivora::CalendarCell &cell : screen.grid()->cells())
                if (cell.isToday)
                    days.push_back(cell.date);
            return days;
        };
        QVERIFY((todays() == std::vector<LocalDate>{{2025, 3, 31}}));
        w.scheduler.advance(59s);
        QVERIFY((todays() == std::vector<LocalDate>{{2025, 3, 31}}));
        w.scheduler.advance(1s);
        QVERIFY((todays() == std::vector<LocalDate>{{2025, 4, 1}}));
        QVERIFY(screen.viewState().focusedMonth() == (LocalDate{2025, 3, 1}));
        w.scheduler.advance(24h);
        QVERIFY((todays() == std::vector<LocalDate>{{2025, 4, 2}}));
    }
};

QTEST_MAIN(CalendarTest)
#include "calendar_test.moc"
