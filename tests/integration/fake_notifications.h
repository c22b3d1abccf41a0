#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace sonovela::testing {

// A desktop notification service (org.freedesktop.Notifications) on its own bus connection:
// records what it is asked to show and invokes actions as a user's click would.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id = 0;
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    FakeNotifications();
    ~FakeNotifications() override;

    // Takes the service's name on the bus; false when that fails.
    [[nodiscard]] bool start();
    // Emits ActionInvoked, as the notification server does when the user clicks.
    void invokeAction(uint id, const QString &actionKey);

    QList<Shown> shown;

public Q_SLOTS:
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                             const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);

private:
    QDBusConnection m_bus;
    uint m_lastId = 0;
};

} // namespace sonovela::testing
