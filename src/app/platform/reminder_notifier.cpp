/*
 * Takes reminders that fall due and puts each one in front of the user. Schedule changes arrive
 * through the bridge's signal and go to m_reminders, whose callback leads back to notify(). That
 * method takes one route: the function given to setShow(), a D-Bus call, or a toast. The D-Bus
 * answer arrives later through the event loop, so a failed call ends in showToast() well after
 * notify() has returned.
 */
#include "platform/reminder_notifier.h"

#include "controller_bridge.h"
#include "platform/desktop_scheme.h"
#include "providers/workspace_provider.h"
#include "utils/text.h"
#include "widgets/common/toast.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <QWidget>

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

ReminderNotifier::ReminderNotifier(ControllerBridge &bridge, QWidget *window,
                                   const ThemeState &theme)
    : QObject(window), m_theme(theme), m_window(window),
      m_reminders(bridge.provider().store().calendarSchedules, bridge.provider().services().clock,
                  bridge.provider().services().scheduler,
                  [this](const kivora::DueReminder &reminder) { notify(reminder); })
{
    connect(&bridge, &ControllerBridge::changed, this,
            [this](const kivora::WorkspaceChanges &changes) {
                if (changes.has(kivora::WorkspaceChanges::schedules))
                    m_reminders.schedulesChanged();
            });
}

void ReminderNotifier::notify(const kivora::DueReminder &reminder)
{
    const QString title = toQString(reminder.title);
    const QString body = toQString(kivora::reminderText(reminder));
    if (m_show)
        return m_show(title, body);
    if (!hasSessionBus() || !QDBusConnection::sessionBus().isConnected())
        return showToast(title, body);

    QDBusMessage call = QDBusMessage::createMethodCall(
        notificationsService, notificationsPath, notificationsService, QStringLiteral("Notify"));
    // The types fix the D-Bus signature: a plain 0 would go out as a signed int and not match.
    // Zero replaces no earlier notification, and -1 leaves the display time to the service.
    call << QStringLiteral("Kivora") << uint(0) << QStringLiteral("x-office-calendar") << title
         << body << QStringList() << QVariantMap() << int(-1);
    // Asked without waiting; a desktop without the service gets the toast instead.
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, body](QDBusPendingCallWatcher *pending) {
                // Deleted later because the watcher is still emitting its own signal here.
                pending->deleteLater();
                if (pending->isError())
                    showToast(title, body);
            });
}

void ReminderNotifier::showToast(const QString &title, const QString &body)
{
    // m_window is a QPointer, so it reads null once the widget is gone.
    if (m_window)
        showTopRightToast(m_window->window(), m_theme, ToastType::reminder, title, body,
                          std::chrono::seconds(10));
}
