#include "fake_portal_settings.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

namespace {

const auto serviceName = u"org.freedesktop.portal.Desktop"_s;
const auto objectPath = u"/org/freedesktop/portal/desktop"_s;
const auto interfaceName = u"org.freedesktop.portal.Settings"_s;

QString nameOf(const QString &group, const QString &key)
{
    return group + u' ' + key;
}

} // namespace

FakePortalSettings::FakePortalSettings() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-portal"_s)) {}

FakePortalSettings::~FakePortalSettings()
{
    m_bus.unregisterObject(objectPath);
    m_bus.unregisterService(serviceName);
    QDBusConnection::disconnectFromBus(u"fake-portal"_s);
}

bool FakePortalSettings::start()
{
    return m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots) && m_bus.registerService(serviceName);
}

void FakePortalSettings::set(const QString &group, const QString &key, const QVariant &value)
{
    m_values.insert(nameOf(group, key), value);
}

void FakePortalSettings::change(const QString &group, const QString &key, const QVariant &value)
{
    set(group, key, value);
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, interfaceName, u"SettingChanged"_s);
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    m_bus.send(signal);
}

QDBusVariant FakePortalSettings::Read(const QString &group, const QString &key)
{
    const auto found = m_values.constFind(nameOf(group, key));
    if (found == m_values.constEnd()) {
        sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
        return {};
    }
    return wrapsTwice ? QDBusVariant(QVariant::fromValue(QDBusVariant(*found))) : QDBusVariant(*found);
}

} // namespace sonovela::testing
