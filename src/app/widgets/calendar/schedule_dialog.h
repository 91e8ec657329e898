#pragma once

#include "calendar/calendar_dates.h"
#include "widgets/common/themed_dialog.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ColorSwatches;
class ControllerBridge;
class FilledLineEdit;
class IconButton;
class QScrollArea;
class ReminderChips;
class ScheduleList;
class TextButton;
class ThemedLabel;
class TimeField;
class TimePickerDialog;

namespace kivora {
class Clock;
struct WorkspaceChanges;
} // namespace kivora

// The window of one calendar day: its schedules, each with a bin, over the form of a new one
// (title, start and end time, colour, reminders, "추가"). A schedule clicked in the list fills
// the form to be edited: the button reads "저장", and "새 스케줄" or Escape goes back to a new
// one. It stays open after each addition, change and deletion. The list is the day's in the workspace, read again whenever the controller says the
// day changed (an undo included); every change goes to the controller at once.
class ScheduleDialog final : public ThemedDialog {
    Q_OBJECT
public:
    ScheduleDialog(QWidget *over, const ThemeState &theme, ControllerBridge &bridge,
                   const kivora::Clock &clock, kivora::LocalDate day);

    kivora::LocalDate day() const { return m_day; }
    const std::vector<kivora::CalendarSchedule> &schedules() const { return _schedules; }
    const kivora::ScheduleForm &form() const { return m_form; }
    ScheduleList *list() const { return m_list; }
    // The time picker while it is open.
    TimePickerDialog *timePicker() const;

    // Adds the form's schedule when its title is not blank (or saves the one being edited, in
    // its place), then empties the form.
    void _addSchedule();
    // Fills the form with the schedule of that id, to edit it.
    void editSchedule(const std::string &id);
    // Back to making a new schedule, the form emptied.
    void leaveEditing();
    const std::optional<std::string> &editingId() const { return m_editingId; }
    // Asks before deleting; deletes only on "삭제".
    void _deleteSchedule(const std::string &id, const QString &title);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pickStartTime();
    void pickEndTime();
    void openTimePicker(const QString &title, kivora::TimeOfDay start,
                        std::function<void(kivora::TimeOfDay)> chosen);
    kivora::TimeOfDay now() const;
    void onChanged(const kivora::WorkspaceChanges &changes);
    // The list from the day's schedules in the workspace.
    void syncList();
    // The list's area shows while there are rows, as high as them up to its most.
    void syncListArea();
    void syncForm();

    ControllerBridge &m_bridge;
    const kivora::Clock &m_clock;
    kivora::LocalDate m_day;
    std::string m_dateKey;
    std::vector<kivora::CalendarSchedule> _schedules; // as last read
    kivora::ScheduleForm m_form;
    std::optional<std::string> m_editingId;

    QScrollArea *m_listArea = nullptr;
    ScheduleList *m_list = nullptr;
    QWidget *m_listDivider = nullptr;
    FilledLineEdit *m_title = nullptr;
    TimeField *m_start = nullptr;
    ThemedLabel *m_dash = nullptr;
    TimeField *m_end = nullptr;
    ColorSwatches *m_colors = nullptr;
    ReminderChips *m_reminders = nullptr;
    TextButton *m_add = nullptr;
    ThemedLabel *m_formLabel = nullptr;
    TextButton *m_newSchedule = nullptr;
    QPointer<TimePickerDialog> m_timePicker;
};
