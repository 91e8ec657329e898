#pragma once

#include "calendar/day_watch.h"
#include "calendar/month_grid.h"

#include <QPointer>
#include <QWidget>

class ControllerBridge;
class IconButton;
class MonthGridView;
class MonthPickerDialog;
class QMenu;
class ScheduleDialog;
class TextButton;
class ThemeState;
class ThemedLabel;

namespace kivora {
class Clock;
struct WorkspaceChanges;
} // namespace kivora

// The calendar in the work area: a toolbar to move between months, and to export the schedules
// as an iCalendar file or import one, over the month's grid.
// A first click on a day selects it and a second opens its schedules; a right click offers
// "일정추가". The keyboard moves the selection with the arrows, opens the day with Enter and
// turns the month with Page Up and Page Down.
//
// The month and the selection live only while the screen does: the main screen makes a new one
// each time the calendar is shown, so it starts again at today's month.
class CalendarScreen final : public QWidget {
    Q_OBJECT
public:
    CalendarScreen(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent = nullptr);

    // The menu button shows only while the sidebar is hidden.
    void setSidebarVisible(bool visible);

    const kivora::CalendarViewState &viewState() const { return m_view; }
    MonthGridView *grid() const { return m_grid; }
    // The dialogs and the menu while they are open; null otherwise.
    ScheduleDialog *scheduleDialog() const;
    MonthPickerDialog *monthPicker() const;
    QMenu *dayMenu() const;

    void showMonth(kivora::LocalDate month);
    void _showScheduleModal(kivora::LocalDate date);
    void _showMonthPicker();

signals:
    void toggleSidebarRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A .ics file dropped on the calendar is imported as "가져오기" imports one.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void onChanged(const kivora::WorkspaceChanges &changes);
    // Builds the grid of the focused month again from the workspace's schedules.
    void rebuild();
    // The selection changed, not the month.
    void syncSelection();
    void _onDayTapped(kivora::LocalDate date);
    void _onDayRightClick(kivora::LocalDate date, QPoint globalPos);
    kivora::LocalDate today() const;

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    const kivora::Clock &m_clock;
    kivora::CalendarViewState m_view;
    kivora::LocalDate m_shownMonth; // the month the grid was built for

    IconButton *m_menuButton = nullptr;
    TextButton *m_todayButton = nullptr;
    IconButton *m_previousButton = nullptr;
    IconButton *m_nextButton = nullptr;
    ThemedLabel *m_title = nullptr;
    IconButton *m_pickerButton = nullptr;
    TextButton *m_exportButton = nullptr;
    TextButton *m_importButton = nullptr;
    MonthGridView *m_grid = nullptr;
    QPointer<ScheduleDialog> m_scheduleDialog;
    QPointer<MonthPickerDialog> m_monthPicker;
    QPointer<QMenu> m_dayMenu;
    bool m_focusTaken = false;
    kivora::DayWatch m_dayWatch;
};
