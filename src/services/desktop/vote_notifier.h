#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>

namespace sonovela {

class Container;
class DesktopWindow;
class PlayerNotifier;

// Listeners let a set play in the background: when the session becomes votable while the window
// is not the active one, a desktop notification says so, once per session. Its default action
// brings the window forward with the full player open. Without a notification service, nothing.
class VoteNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr auto summary = "Ya puedes puntuar esta sesión";

    VoteNotifier(Container &container, QDBusConnection bus);

private Q_SLOTS:
    void onActionInvoked(uint notificationId, const QString &actionKey);

private:
    void onPlayerChanged();
    void notify(const QString &title);

    Container &m_container;
    PlayerNotifier &m_player;
    DesktopWindow &m_window;
    QDBusConnection m_bus;
    QSet<QString> m_announcedSessions;
    QSet<uint> m_notifications;
};

} // namespace sonovela
