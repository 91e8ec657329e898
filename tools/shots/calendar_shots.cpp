/*
 * Puts sample schedules into the current month, then walks the calendar through its month and year
 * pickers, a day's schedule dialog, the time picker and the delete question, saving a picture at
 * each stop. The first shoot() makes the schedules and keeps two days in members, one to select in
 * the grid and one to open in the dialog; later looks reuse them. Each dialog is fetched from its
 * owner after it was opened and settled, and a missing calendar, month picker or schedule dialog
 * ends the shoot early. The pickers and dialogs are rejected, apart from the start time's picker,
 * whose value fills the form.
 */
#include "families.h"
#include "tour.h"

#include "models/calendar_schedule.h"
#include "platform/clock.h"
#include "screens/calendar_screen.h"
#include "screens/main_screen.h"
#include "widgets/calendar/month_grid_view.h"
#include "widgets/calendar/month_picker_dialog.h"
#include "widgets/calendar/schedule_dialog.h"
#include "widgets/calendar/schedule_form_widgets.h"
#include "widgets/common/color_swatches.h"
#include "widgets/calendar/schedule_list.h"
#include "widgets/calendar/time_picker_dialog.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/text_button.h"
#include "json/reader.h"

#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>

// Schedules in this month: a day with one, one with two and one with five, in all five colours,
// and the three of the dialog's day.
void CalendarShots::makeSchedules()
{
    const kivora::Clock &clock = m_tour.clock();
    // Only the year and month are used. The days added below are 4, 11, 18 and 25, which exist in
    // every month, February included.
    const kivora::LocalDate month = kivora::firstOfMonth(kivora::today(clock));
    const auto add = [&](int day, const char *title, std::int64_t color,
                         std::optional<kivora::TimeOfDay> start = {},
                         std::optional<kivora::TimeOfDay> end = {}) {
        kivora::CalendarSchedule s;
        // Milliseconds plus a running count: several schedules made within one millisecond still
        // get different ids. At 5000 ms the first is 5001 and the second 5002.
        s.id = std::to_string(clock.epochMicros() / 1000 + ++m_scheduleCount);
        s.title = title;
        s.colorIndex = color;
        s.startTime = start;
        s.endTime = end;
        m_tour.provider().addCalendarSchedule(kivora::_dateKey({month.year, month.month, day}), s);
    };
    add(4, "치과 예약", 3, kivora::TimeOfDay{15, 0});
    add(11, "팀 점심", 1, kivora::TimeOfDay{12, 0});
    add(11, "Design review 디자인 리뷰", 4);
    add(18, "스프린트 계획", 0, kivora::TimeOfDay{9, 30}, kivora::TimeOfDay{10, 30});
    add(18, "1:1 미팅", 1, kivora::TimeOfDay{11, 0});
    add(18, "고객 통화", 2, kivora::TimeOfDay{14, 0});
    add(18, "코드 리뷰", 3);
    add(18, "회고 🎉", 4, kivora::TimeOfDay{17, 0});
    add(25, "월간 보고", 2, kivora::TimeOfDay{10, 0}, kivora::TimeOfDay{11, 30});
    add(25, "워크숍 준비", 0);
    add(25, "저녁 약속", 3, kivora::TimeOfDay{19, 0});
    // The dialog's day has three schedules, so its list has a first row to edit and to delete.
    m_scheduleDay = {month.year, month.month, 25};
    m_selectedDay = {month.year, month.month, 11};
}

// The calendar with a selected day, its month and year pickers, a day's dialog with a
// half-filled form, the time picker over it and the delete question.
void CalendarShots::shoot()
{
    // Without this flag the second look would add the same eleven schedules again and every busy
    // day would show them twice.
    if (!m_made) {
        m_made = true;
        makeSchedules();
    }
    KivoraApp &app = m_tour.app();
    m_tour.provider().navigateToCalendar();
    settle();
    CalendarScreen *calendar = app.mainScreen()->calendar();
    if (!calendar)
        return;
    // The rectangle is in the grid's own coordinates, so the click is sent to the grid and not to
    // the window.
    const QRect day = calendar->grid()->cellRect(m_selectedDay);
    m_tour.click(calendar->grid(), day);
    m_tour.save("calendar", app.grab());

    calendar->_showMonthPicker();
    settle();
    MonthPickerDialog *picker = calendar->monthPicker();
    if (!picker)
        return;
    m_tour.save("calendar-month-picker", app.grab());
    // A click on the header turns the same dialog from months to years; rejecting it afterwards
    // leaves the month shown unchanged.
    m_tour.click(picker->view(), picker->view()->partRect(MonthPickerView::Part::header));
    m_tour.save("calendar-year-picker", app.grab());
    picker->reject();
    settle();

    calendar->_showScheduleModal(m_scheduleDay);
    settle();
    ScheduleDialog *dialog = calendar->scheduleDialog();
    if (!dialog)
        return;
    // The form's parts are looked up by object name and each is optional: if one is missing, its
    // step is skipped and the picture is still taken.
    if (auto *title = dialog->findChild<QLineEdit *>(QStringLiteral("scheduleTitleField")))
        m_tour.type(title, QStringLiteral("디자인 리뷰"));
    if (auto *start = dialog->findChild<TimeField *>(QStringLiteral("scheduleStart"))) {
        m_tour.click(start->button(), start->button()->rect());
        if (TimePickerDialog *time = dialog->timePicker()) {
            // Accepting the picker puts 14:00 into the start field, so the form is shown with a
            // time filled in.
            time->hourField()->setValue(14);
            time->minuteField()->setValue(0);
            time->accept();
            settle();
        }
    }
    if (auto *colors = dialog->findChild<ColorSwatches *>(QStringLiteral("scheduleColors")))
        m_tour.click(colors, colors->swatchRect(2));
    if (auto *chips = dialog->findChild<ReminderChips *>(QStringLiteral("scheduleReminders")))
        m_tour.click(chips, chips->chipRect(0));
    settle(200); // the chip's fill animates over 150 ms
    m_tour.save("schedule-dialog", app.grab());

    if (auto *end = dialog->findChild<TimeField *>(QStringLiteral("scheduleEnd"))) {
        m_tour.click(end->button(), end->button()->rect());
        if (TimePickerDialog *time = dialog->timePicker()) {
            m_tour.save("schedule-time-picker", app.grab());
            // This picker is opened only for its picture. Rejecting it leaves the end without a
            // time, which keeps the form half filled.
            time->reject();
            settle();
        }
    }
    // A schedule of the day clicked: the form edits it.
    m_tour.click(dialog->list(), dialog->list()->rowRect(0));
    settle(200);
    m_tour.save("schedule-edit", app.grab());
    // Editing is left before the delete button is pressed, so the question does not come up over a
    // form in use.
    dialog->leaveEditing();
    settle();
    m_tour.click(dialog->list()->deleteButton(0), dialog->list()->deleteButton(0)->rect());
    QDialog *question = nullptr;
    // A closed dialog can stay a child of the window until it is deleted, so the name alone is not
    // enough; only a visible one is the question just asked.
    for (QDialog *d : app.findChildren<QDialog *>(QStringLiteral("scheduleDeleteDialog")))
        if (d->isVisible())
            question = d;
    if (question) {
        m_tour.save("schedule-delete-confirm", app.grab());
        // Rejected, so the schedule stays and the next look finds the same three rows.
        question->reject();
        settle();
    }
    dialog->reject();
    settle();
    // Leaves the calendar for an ordinary page. front() needs at least one top-level page, which
    // holds because the script empties the workspace only after both looks are shot.
    m_tour.provider().navigateToPage(m_tour.provider().rootPages().front()->id);
    settle();
}
