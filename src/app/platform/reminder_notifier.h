#pragma once

#include "calendar/schedule_reminders.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ControllerBridge;
class QWidget;
class ThemeState;

// Makes the reminders of the workspace's schedules remind while the program runs: at each
// reminder's time it shows a desktop notification (the freedesktop notification service over the
// session bus), or, without a bus or when the service refuses, a toast in the window.
class ReminderNotifier final : public QObject {
    Q_OBJECT
public:
    // How a reminder reaches the user: a title and a line under it.
    using Show = std::function<void(const QString &title, const QString &body)>;

    ReminderNotifier(ControllerBridge &bridge, QWidget *window, const ThemeState &theme);

    // Replaces the desktop and the toast, for tests.
    void setShow(Show show) { m_show = std::move(show); }
    const kivora::ScheduleReminders &reminders() const { return m_reminders; }

private:
    void notify(const kivora::DueReminder &reminder);
    void showToast(const QString &title, const QString &body);

    const ThemeState &m_theme;
    QPointer<QWidget> m_window;
    Show m_show;
    kivora::ScheduleReminders m_reminders;
};
