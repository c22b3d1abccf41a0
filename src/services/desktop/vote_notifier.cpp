#include "services/desktop/vote_notifier.h"

#include "core/core_providers.h"
#include "services/desktop/application_id.h"
#include "services/desktop/desktop_window.h"
#include "services/player/now_playing.h"
#include "services/player/player_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

const auto notificationsService = u"org.freedesktop.Notifications"_s;
const auto notificationsPath = u"/org/freedesktop/Notifications"_s;
const auto defaultAction = u"default"_s;

} // namespace

VoteNotifier::VoteNotifier(Container &container, QDBusConnection bus)
    : m_container(container), m_player(container.read(playerProvider)), m_window(container.read(desktopWindowProvider)),
      m_bus(std::move(bus))
{
    connect(&m_player, &StateNotifierBase::stateChanged, this, &VoteNotifier::onPlayerChanged);
    m_bus.connect(notificationsService, notificationsPath, notificationsService, u"ActionInvoked"_s, this,
                  SLOT(onActionInvoked(uint, QString)));
}

void VoteNotifier::onPlayerChanged()
{
    const PlayerStateDetails &state = m_player.state();
    if (!nowPlaying::isVotable(state) || m_announcedSessions.contains(*state.votableSessionId))
        return;
    // A session counts as told also when the window was in front: it saw the call to vote there.
    m_announcedSessions.insert(*state.votableSessionId);
    if (!m_window.isActive())
        notify(state.currentDisplayTitle.value_or(QString()));
}

void VoteNotifier::notify(const QString &title)
{
    QDBusMessage call = QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsService,
                                                       u"Notify"_s);
    const QString appId = QString::fromLatin1(applicationId);
    const QVariantMap hints{{u"desktop-entry"_s, appId}};
    call << u"Sonovela"_s << uint(0) << appId << QString::fromUtf8(summary) << title << QStringList{defaultAction, u"Puntuar"_s}
         << hints << -1;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        const QDBusPendingReply<uint> reply = *finished;
        // No notification service: the listener sees the call to vote in the window instead.
        if (reply.isValid())
            m_notifications.insert(reply.value());
        finished->deleteLater();
    });
}

void VoteNotifier::onActionInvoked(uint notificationId, const QString &actionKey)
{
    if (actionKey != defaultAction || !m_notifications.contains(notificationId))
        return;
    m_window.raise();
    // After a stop or a sign-out there is no session left to rate.
    if (m_player.state().currentSessionId)
        m_container.read(navigatorProvider).push(u"FullPlayerScreen"_s);
}

} // namespace sonovela
