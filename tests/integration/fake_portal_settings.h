#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>

namespace sonovela::testing {

// The desktop portal's settings (org.freedesktop.portal.Settings) on their own bus connection:
// answers Read from the values it is given, as a current portal does or, with `wrapsTwice`, as older
// ones did (the value inside one more variant), and emits SettingChanged on demand.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    FakePortalSettings();
    ~FakePortalSettings() override;

    // Takes the portal's name on the bus; false when that fails.
    [[nodiscard]] bool start();
    void set(const QString &group, const QString &key, const QVariant &value);
    // Changes a value and tells the bus, as the portal does when the user changes a setting.
    void change(const QString &group, const QString &key, const QVariant &value);

    bool wrapsTwice = false;

public Q_SLOTS:
    Q_SCRIPTABLE QDBusVariant Read(const QString &group, const QString &key);

private:
    QDBusConnection m_bus;
    QHash<QString, QVariant> m_values;
};

} // namespace sonovela::testing
