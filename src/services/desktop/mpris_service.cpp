#include "services/desktop/mpris_service.h"

#include "services/desktop/desktop_window.h"
#include "services/desktop/mpris_player_adaptor.h"
#include "services/desktop/mpris_root_adaptor.h"
#include "services/desktop/orderly_quit.h"
#include "services/player/player_notifier.h"

#include <QDBusConnectionInterface>

namespace sonovela {

MprisService::MprisService(Container &container) : m_player(new MprisPlayerAdaptor(this, container.read(playerProvider)))
{
    new MprisRootAdaptor(this, container.read(desktopWindowProvider), container.read(orderlyQuitProvider));
}

MprisService::~MprisService()
{
    if (m_bus) {
        m_bus->unregisterObject(QString::fromLatin1(objectPath));
        m_bus->unregisterService(QString::fromLatin1(busName));
    }
}

bool MprisService::publishOn(QDBusConnection bus)
{
    const QString path = QString::fromLatin1(objectPath);
    if (!bus.isConnected() || !bus.registerObject(path, this, QDBusConnection::ExportAdaptors))
        return false;
    const auto reply = bus.interface()->registerService(QString::fromLatin1(busName), QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(path);
        return false;
    }
    m_player->announceChangesOn(bus, path);
    m_bus = bus;
    return true;
}

} // namespace sonovela
