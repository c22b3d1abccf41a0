#pragma once

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace sonovela {

class Container;
class MprisPlayerAdaptor;

// The player on the session bus under MPRIS, so the desktop's media controls, media keys, lock
// screen and playerctl can show and drive it.
class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr auto busName = "org.mpris.MediaPlayer2.sonovela";
    static constexpr auto objectPath = "/org/mpris/MediaPlayer2";

    explicit MprisService(Container &container);
    ~MprisService() override;

    // Publishes the player on `bus`. False, and nothing published, when another copy owns the name.
    bool publishOn(QDBusConnection bus);

private:
    MprisPlayerAdaptor *m_player;
    std::optional<QDBusConnection> m_bus;
};

} // namespace sonovela
