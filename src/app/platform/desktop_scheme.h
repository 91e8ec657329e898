#pragma once

#include <QObject>

#include <optional>

class QDBusVariant;

// Whether this session has a D-Bus session bus to talk to, found without connecting: reaching
// for a bus that is not there makes libdbus start one of its own (dbus-launch).
bool hasSessionBus();

// Whether the desktop prefers dark, and when that changes. Qt 6.4 has no colour-scheme query:
// the freedesktop appearance setting (the desktop portal's "color-scheme", which GNOME, KDE and
// others publish) is asked for and followed when there is a session bus; otherwise the
// platform palette's window colour decides.
class DesktopScheme final : public QObject {
    Q_OBJECT
public:
    explicit DesktopScheme(QObject *parent = nullptr);

    bool prefersDark() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void setPortalScheme(std::optional<bool> dark);

    // Set once the portal has answered with "prefer dark" or "prefer light".
    std::optional<bool> m_portalDark;
};
