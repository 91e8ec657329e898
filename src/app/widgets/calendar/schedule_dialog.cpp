/*
 * Shows one day's schedules above a form that adds a new one or edits one picked from the list.
 * Edits gather in m_form, and syncForm() pushes them back to the fields; the title is the
 * exception, living in its line edit until _addSchedule() reads it. Saving and deleting go to the
 * workspace provider and never touch the list directly: the bridge's changed signal leads to
 * syncList(), which reads the day again. m_editingId decides whether the button adds or saves, and
 * leaveEditing() returns everything to the state for a new schedule.
 */
#include "widgets/calendar/schedule_dialog.h"

#include "calendar/month_grid.h"
#include "controller_bridge.h"
#include "platform/clock.h"
#include "providers/workspace_provider.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/calendar/calendar_metrics.h"
#include "widgets/calendar/schedule_form_widgets.h"
#include "widgets/calendar/schedule_list.h"
#include "widgets/calendar/time_picker_dialog.h"
#include "widgets/common/color_swatches.h"
#include "widgets/common/filled_line_edit.h"
#include "widgets/common/guarded.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/question_dialog.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_divider.h"
#include "widgets/common/themed_label.h"
#include "widgets/common/thin_scroll_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace calendarview;

namespace {

constexpr IconButton::Style closeStyle{closeButtonSide, closeIconSize, &AppColors::icon, nullptr,
                                       6};

TextButton::Style addStyle()
{
    TextButton::Style style;
    style.font = TextRole::labelLarge;
    style.color = &AppColors::onAccent;
    style.filled = true;
    style.height = addButtonHeight;
    return style;
}

} // namespace

// The day is fixed for the dialog's life, and its key is built once: onChanged() filters changes
// with it and each write to the provider names the day by it.
ScheduleDialog::ScheduleDialog(QWidget *over, const ThemeState &theme, ControllerBridge &bridge,
                               const kivora::Clock &clock, kivora::LocalDate day)
    : ThemedDialog(over, theme), m_bridge(bridge), m_clock(clock), m_day(day),
      m_dateKey(kivora::_dateKey(day))
{
    setObjectName(QStringLiteral("scheduleDialog"));
    setFixedWidth(dialogWidth);
    const QString date = toQString(kivora::_formatDate(day));
    setWindowTitle(date);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogPadding, dialogPadding - 4, dialogPadding, dialogPadding);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    auto *title = new ThemedLabel(date, textFont(TextRole::scheduleDate), &AppColors::primaryText,
                                  theme, this);
    title->setObjectName(QStringLiteral("scheduleDialogDate"));
    auto *close = new IconButton(Icon::close, closeStyle, theme, this);
    close->setObjectName(QStringLiteral("scheduleDialogClose"));
    close->setToolTip(QStringLiteral("닫기"));
    close->setFocusPolicy(Qt::StrongFocus);
    header->addWidget(title, 1);
    header->addWidget(close);
    layout->addLayout(header);
    layout->addSpacing(dialogSectionGap - 4);

    m_listArea = new QScrollArea(this);
    m_listArea->setObjectName(QStringLiteral("scheduleListArea"));
    m_listArea->setFrameShape(QFrame::NoFrame);
    // Lets the list take the viewport's width and at least its height, so only the area's own
    // height has to be managed, in syncListArea().
    m_listArea->setWidgetResizable(true);
    m_listArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Filled with the dialog's colour (its palette's window), so scrolling the list repaints the
    // list alone, not the dialog, the veil and the calendar under it.
    m_listArea->viewport()->setAutoFillBackground(true);
    useThinScrollBar(m_listArea, theme, &AppColors::divider, 2);
    m_list = new ScheduleList(theme, m_listArea);
    m_listArea->setWidget(m_list);
    layout->addWidget(m_listArea);
    m_listDivider = new ThemedDivider(&AppColors::divider, theme, this);
    layout->addSpacing(4);
    layout->addWidget(m_listDivider);
    layout->addSpacing(dialogSectionGap);

    auto *formRow = new QHBoxLayout;
    m_formLabel =
        new ThemedLabel(QStringLiteral("새 스케쥴"), textFont(TextRole::scheduleFormLabel),
                        &AppColors::primaryText, theme, this);
    m_formLabel->setObjectName(QStringLiteral("scheduleFormLabel"));
    formRow->addWidget(m_formLabel, 1);
    TextButton::Style back;
    back.font = TextRole::label;
    back.color = &AppColors::accent;
    back.icon = Icon::addCircleOutline;
    back.iconSize = 16;
    back.iconGap = 4;
    back.paddingX = 8;
    back.height = 28;
    m_newSchedule = new TextButton(QStringLiteral("새 스케줄"), back, theme, this);
    m_newSchedule->setObjectName(QStringLiteral("scheduleNewButton"));
    m_newSchedule->setFocusPolicy(Qt::StrongFocus);
    // Offered only while a schedule is edited: editSchedule() shows it and leaveEditing() hides
    // it.
    m_newSchedule->hide();
    formRow->addWidget(m_newSchedule);
    layout->addLayout(formRow);
    layout->addSpacing(formLabelGap);

    m_title = new FilledLineEdit(TextRole::bodyMedium, theme, this);
    m_title->setObjectName(QStringLiteral("scheduleTitleField"));
    m_title->setPlaceholderText(QStringLiteral("스케쥴 제목을 입력하세요"));
    m_title->setFixedHeight(titleFieldHeight);
    layout->addWidget(m_title);
    layout->addSpacing(formRowGap);

    auto *times = new QHBoxLayout;
    times->setSpacing(8);
    m_start =
        new TimeField(QStringLiteral("시작 시간"), QStringLiteral("scheduleStart"), theme, this);
    m_dash = new ThemedLabel(QStringLiteral("–"), textFont(TextRole::label),
                             &AppColors::secondaryText, theme, this);
    m_end = new TimeField(QStringLiteral("종료 시간"), QStringLiteral("scheduleEnd"), theme, this);
    times->addWidget(m_start);
    times->addWidget(m_dash);
    times->addWidget(m_end);
    times->addStretch();
    layout->addLayout(times);
    layout->addSpacing(formRowGap);

    // Adds a row of caption and field. The fixed caption width makes the fields of both rows start
    // at the same x, and the stretch keeps them to the left.
    const auto labelled = [&](const QString &text, QWidget *field) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        auto *label = new ThemedLabel(text, textFont(TextRole::bodySmall),
                                      &AppColors::secondaryText, theme, this);
        label->setFixedWidth(rowLabelWidth);
        row->addWidget(label);
        row->addWidget(field);
        row->addStretch();
        layout->addLayout(row);
    };
    m_colors = makeScheduleColors(theme, this);
    labelled(QStringLiteral("색상"), m_colors);
    layout->addSpacing(formRowGap);
    m_reminders = new ReminderChips(theme, this);
    labelled(QStringLiteral("알림 주기"), m_reminders);
    layout->addSpacing(dialogSectionGap + 4);

    m_add = new TextButton(QStringLiteral("추가"), addStyle(), theme, this);
    m_add->setObjectName(QStringLiteral("scheduleAddButton"));
    // The width limits are lifted and the policy set to expanding so that the button fills the
    // whole row.
    m_add->setMinimumWidth(0);
    m_add->setMaximumWidth(QWIDGETSIZE_MAX);
    m_add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_add);

    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_list, &ScheduleList::deleteRequested, this, &ScheduleDialog::_deleteSchedule);
    connect(m_list, &ScheduleList::editRequested, this, &ScheduleDialog::editSchedule);
    connect(m_newSchedule, &QAbstractButton::clicked, this, &ScheduleDialog::leaveEditing);
    connect(m_title, &QLineEdit::returnPressed, this, &ScheduleDialog::_addSchedule);
    connect(m_add, &QAbstractButton::clicked, this, &ScheduleDialog::_addSchedule);
    connect(m_start, &TimeField::pickRequested, this, &ScheduleDialog::pickStartTime);
    connect(m_end, &TimeField::pickRequested, this, &ScheduleDialog::pickEndTime);
    // The whole form is synced, not just this field, because the end time and the dash are visible
    // only while there is a start time.
    connect(m_start, &TimeField::clearRequested, this, [this] {
        m_form.clearStartTime();
        syncForm();
    });
    connect(m_end, &TimeField::clearRequested, this, [this] {
        m_form.clearEndTime();
        syncForm();
    });
    connect(m_colors, &ColorSwatches::chosen, this,
            [this](std::size_t index) { m_form.setColorIndex(std::int64_t(index)); });
    // The chips do not switch themselves. They report the minutes, the form updates its set, and
    // the set comes back through setChosen(), so the form stays the one source of what is chosen.
    connect(m_reminders, &ReminderChips::toggled, this, [this](std::int64_t minutes) {
        m_form.toggleReminder(minutes);
        m_reminders->setChosen(m_form.reminderMinutes());
    });

    // The signal tells only of later changes, so the list and the form are filled once by hand
    // below.
    connect(&bridge, &ControllerBridge::changed, this, &ScheduleDialog::onChanged);
    syncList();
    syncForm();
    setInitialFocus(m_title);
}

// Changes to other days are ignored, which spares this list a rebuild each time something else in
// the workspace is edited.
void ScheduleDialog::onChanged(const kivora::WorkspaceChanges &changes)
{
    if (changes.allSchedulesChanged() || changes.scheduleDates.contains(m_dateKey))
        syncList();
}

TimePickerDialog *ScheduleDialog::timePicker() const
{
    return m_timePicker;
}

// Taken from the clock handed to the constructor rather than the system, so a test can fix the
// time the pickers open at.
kivora::TimeOfDay ScheduleDialog::now() const
{
    const kivora::DateTimeFields f = kivora::toFields(m_clock.now());
    return {f.hour, f.minute};
}

// Replaces the list with what the workspace holds now. The form is left alone while the edited
// schedule still exists, so a change elsewhere in the day does not wipe what is being typed.
void ScheduleDialog::syncList()
{
    _schedules = kivora::schedulesOn(m_bridge.provider().store().calendarSchedules, m_day);
    m_list->setSchedules(_schedules);
    // A schedule deleted (or undone) while it was being edited takes the editing with it.
    if (m_editingId && std::none_of(_schedules.begin(), _schedules.end(), [&](const auto &s) {
            return s.id == *m_editingId;
        }))
        leaveEditing();
    syncListArea();
}

// Must run after m_list has its rows, since the height comes from them. A short list gets exactly
// its own height; a longer one is held at listMaxHeight and scrolls.
void ScheduleDialog::syncListArea()
{
    const bool any = !_schedules.empty();
    m_listArea->setVisible(any);
    m_listDivider->setVisible(any);
    m_listArea->setFixedHeight(std::min(listMaxHeight, m_list->contentHeight()));
}

// Copies the form to the fields, in that direction only. The title is left out, so picking a time
// or clearing one never overwrites text that has not been saved yet.
void ScheduleDialog::syncForm()
{
    m_start->setTime(m_form.startTime());
    m_end->setTime(m_form.endTime());
    // An end time is offered only once there is a start time.
    m_dash->setVisible(bool(m_form.startTime()));
    m_end->setVisible(bool(m_form.startTime()));
    m_colors->setCurrent(std::size_t(m_form.colorIndex()));
    m_reminders->setChosen(m_form.reminderMinutes());
}

void ScheduleDialog::pickStartTime()
{
    // Opens at the time already set, or at the present time when there is none.
    openTimePicker(QStringLiteral("시작 시간"), m_form.startTime().value_or(now()),
                   [this](kivora::TimeOfDay time) {
                       m_form.setStartTime(time);
                       syncForm();
                   });
}

void ScheduleDialog::pickEndTime()
{
    // The form picks the opening time here, as it knows the start and end already set; now() is
    // passed for it to fall back on.
    openTimePicker(QStringLiteral("종료 시간"), m_form.endPickerStart(now()),
                   [this](kivora::TimeOfDay time) {
                       m_form.setEndTime(time);
                       syncForm();
                   });
}

// Opens one picker at a time and returns at once; the chosen time arrives later through the
// callback, which writes it to the form and syncs the fields.
void ScheduleDialog::openTimePicker(const QString &title, kivora::TimeOfDay start,
                                    std::function<void(kivora::TimeOfDay)> chosen)
{
    if (m_timePicker)
        return;
    m_timePicker = new TimePickerDialog(this, theme(), title, start, std::move(chosen));
    // A closed picker lingers until the next turn; another may open before then.
    connect(m_timePicker, &QDialog::finished, this, [this] { m_timePicker = nullptr; });
    m_timePicker->open();
}

// Saves the form as a new schedule or over the edited one. The steps depend on their order: read
// the title, build the schedule, write it, flush so the list is current, then empty the form.
void ScheduleDialog::_addSchedule()
{
    m_form.title = toStdString(m_title->text());
    // Whole milliseconds, the rest cut off: 1234567 microseconds give 1234.
    const std::int64_t millis = m_clock.epochMicros() / 1000;
    const std::optional<kivora::CalendarSchedule> schedule =
        m_editingId ? kivora::editedSchedule(m_form, *m_editingId)
                    : kivora::buildSchedule(m_form, millis, _schedules);
    // Nothing could be built from the form, so it stays as it is and nothing is written.
    if (!schedule)
        return;
    // Remembered now because leaveEditing() resets m_editingId before the last step asks for it.
    const bool editing = m_editingId.has_value();
    // If guarded() gives false the function ends here with the form still filled and the editing
    // still on, so the user can try again without typing it anew.
    if (!guarded(this, theme(), [&] {
            if (editing)
                m_bridge.provider().updateCalendarSchedule(m_dateKey, *schedule);
            else
                m_bridge.provider().addCalendarSchedule(m_dateKey, *schedule);
        }))
        return;
    m_bridge.flush(); // the list shows it now, so it can be scrolled to
    leaveEditing();
    // A new schedule is scrolled to at the list's end. A saved edit leaves the scroll position
    // alone.
    if (!editing)
        m_listArea->ensureVisible(0, m_list->contentHeight());
}

void ScheduleDialog::editSchedule(const std::string &id)
{
    // The id is looked up in the list as last read; one that is no longer there is ignored and the
    // form keeps its content.
    const auto found = std::find_if(_schedules.begin(), _schedules.end(),
                                    [&](const kivora::CalendarSchedule &s) { return s.id == id; });
    if (found == _schedules.end())
        return;
    m_editingId = id;
    // The form is replaced as a whole, so anything typed for a new schedule, or for another one
    // being edited, is dropped.
    m_form = kivora::ScheduleForm::of(*found);
    m_title->setText(toQString(found->title));
    m_formLabel->setText(QStringLiteral("스케쥴 편집"));
    m_add->setContent(QStringLiteral("저장"), std::nullopt);
    m_newSchedule->show();
    m_list->setEditingId(id);
    syncForm();
    m_title->setFocus(Qt::OtherFocusReason);
    m_title->selectAll();
}

// Also serves as the reset after a plain addition, when no schedule was being edited, and when
// syncList() finds the edited one gone. Calling it twice does no harm.
void ScheduleDialog::leaveEditing()
{
    m_editingId.reset();
    m_form.reset();
    // Cleared separately from m_form, since syncForm() does not write the title.
    m_title->clear();
    m_formLabel->setText(QStringLiteral("새 스케쥴"));
    m_add->setContent(QStringLiteral("추가"), std::nullopt);
    m_newSchedule->hide();
    m_list->setEditingId(std::nullopt);
    syncForm();
    // Ready for the next schedule, also after "추가" took the keyboard with a click.
    m_title->setFocus(Qt::OtherFocusReason);
}

void ScheduleDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves editing first; the next one closes the window.
    if (event->key() == Qt::Key_Escape && m_editingId) {
        leaveEditing();
        return;
    }
    ThemedDialog::keyPressEvent(event);
}

// Only asks; the deletion happens in the callback. The row then disappears through the bridge's
// changed signal, and if that schedule was being edited, syncList() ends the editing too.
void ScheduleDialog::_deleteSchedule(const std::string &id, const QString &title)
{
    Question question{
        "scheduleDelete",
        QStringLiteral("일정 삭제"),
        toQString(kivora::deleteConfirmationText(toStdString(title))),
        {{QStringLiteral("취소"), "scheduleDeleteCancel"},
         {QStringLiteral("삭제"), "scheduleDeleteAccept", &AppColors::onAccent,
          &AppColors::scheduleDeleteFill}},
        0,
        confirmWindowShare,
    };
    // The answer may come after this dialog is gone, so the callback holds a guarded pointer and
    // checks it first. It also captures its own copy of the id, because the reference passed in
    // need not last that long.
    QPointer<ScheduleDialog> self(this);
    askQuestion(this, theme(), std::move(question), [self, id](int answer) {
        // Answers count the buttons from 0, so 1 is "삭제"; any other value leaves the schedule in
        // place.
        if (!self || answer != 1)
            return;
        guarded(self, self->theme(), [&] {
            self->m_bridge.provider().deleteCalendarSchedule(self->m_dateKey, id);
        });
    });
}
