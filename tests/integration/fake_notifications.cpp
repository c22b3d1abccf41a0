#include "fake_notifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

namespace {

const auto serviceName = u"org.freedesktop.Notifications"_s;
const auto objectPath = u"/org/freedesktop/Notifications"_s;

} // namespace

FakeNotifications::FakeNotifications()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-notifications"_s))
{
}

FakeNotifications::~FakeNotifications()
{
    m_bus.unregisterObject(objectPath);
    m_bus.unregisterService(serviceName);
}

bool FakeNotifications::start()
{
    return m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots) && m_bus.registerService(serviceName);
}

void FakeNotifications::invokeAction(uint id, const QString &actionKey)
{
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, serviceName, u"ActionInvoked"_s);
    signal << id << actionKey;
    m_bus.send(signal);
}

uint FakeNotifications::Notify(const QString &appName, uint, const QString &appIcon, const QString &summary, const QString &body,
                               const QStringList &actions, const QVariantMap &hints, int)
{
    shown.append({++m_lastId, appName, appIcon, summary, body, actions, hints});
    return m_lastId;
}

} // namespace sonovela::testing
