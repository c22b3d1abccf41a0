#include "services/desktop/single_instance.h"

#include "services/desktop/desktop_window.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// Long enough for a busy first copy, short enough that a hung one does not stall the start.
constexpr int activationTimeoutMs = 5000;

} // namespace

SingleInstance::SingleInstance(DesktopWindow &window, QObject *parent) : QObject(parent), m_window(window) {}

SingleInstance::~SingleInstance()
{
    if (m_bus) {
        m_bus->unregisterObject(QString::fromLatin1(objectPath));
        m_bus->unregisterService(QString::fromLatin1(busName));
    }
}

SingleInstance::Outcome SingleInstance::claim(QDBusConnection bus)
{
    const QString path = QString::fromLatin1(objectPath);
    const QString name = QString::fromLatin1(busName);
    if (!bus.isConnected())
        return Outcome::NoBus;
    // The object is there before the name, so a later start never finds the name without it.
    if (!bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots))
        return Outcome::NoBus;
    const auto reply = bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_bus = bus;
        return Outcome::First;
    }
    bus.unregisterObject(path);
    if (!reply.isValid())
        return Outcome::NoBus;
    const QDBusMessage call = QDBusMessage::createMethodCall(name, path, name, u"Activate"_s);
    const QDBusMessage answer = bus.call(call, QDBus::Block, activationTimeoutMs);
    return answer.type() == QDBusMessage::ReplyMessage ? Outcome::ActivatedRunning : Outcome::RunningUnanswered;
}

void SingleInstance::Activate()
{
    m_window.raise();
}

} // namespace sonovela
