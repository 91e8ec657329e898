#include "platform/desktop_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

// 1 is "prefer dark", 2 "prefer light", 0 "no preference"; the reply may be wrapped in one or
// two variants depending on the portal's version.
std::optional<bool> schemeFrom(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || scheme == 0 || scheme > 2)
        return std::nullopt;
    return scheme == 1;
}

} // namespace

bool hasSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

DesktopScheme::DesktopScheme(QObject *parent) : QObject(parent)
{
    if (qApp)
        qApp->installEventFilter(this);

    // Without a session bus there is no portal to ask; reaching for one would make libdbus start
    // a bus of its own (dbus-launch), which costs a process at every start.
    if (!hasSessionBus())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    // Asked without waiting: start-up must not stall on a slow or missing portal.
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       settingsInterface, QStringLiteral("Read"));
    read << appearance << colorScheme;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                const QDBusPendingReply<QVariant> reply = *call;
                if (!reply.isError())
                    setPortalScheme(schemeFrom(reply.value()));
                call->deleteLater();
            });
}

bool DesktopScheme::prefersDark() const
{
    if (m_portalDark)
        return *m_portalDark;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool DesktopScheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !m_portalDark)
        emit changed();
    return QObject::eventFilter(watched, event);
}

void DesktopScheme::onSettingChanged(const QString &group, const QString &key,
                                     const QDBusVariant &value)
{
    if (group == appearance && key == colorScheme)
        setPortalScheme(schemeFrom(value.variant()));
}

void DesktopScheme::setPortalScheme(std::optional<bool> dark)
{
    if (dark == m_portalDark)
        return;
    m_portalDark = dark;
    emit changed();
}
