#include "services/desktop/mpris_player_adaptor.h"

#include "services/player/now_playing.h"
#include "services/player/player_notifier.h"

#include <QDBusMessage>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace sonovela {

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *exported, PlayerNotifier &player)
    : QDBusAbstractAdaptor(exported), m_player(player)
{
    m_announced = snapshot();
    connect(&m_player, &StateNotifierBase::stateChanged, this, &MprisPlayerAdaptor::announceChanges);
    connect(&m_player, &PlayerNotifier::volumeChanged, this, &MprisPlayerAdaptor::announceChanges);
    connect(&m_player, &PlayerNotifier::seeked, this,
            [this](Milliseconds position) { Q_EMIT Seeked(mpris::microseconds(position)); });
}

void MprisPlayerAdaptor::announceChangesOn(const QDBusConnection &bus, const QString &objectPath)
{
    m_bus = bus;
    m_objectPath = objectPath;
}

// --- Properties ---

QString MprisPlayerAdaptor::playbackStatus() const
{
    return mpris::playbackStatus(m_player.state());
}

QString MprisPlayerAdaptor::loopStatus() const
{
    return mpris::loopStatus(m_player.state().loopMode);
}

void MprisPlayerAdaptor::setLoopStatus(const QString &status)
{
    if (const auto mode = mpris::loopModeFor(status))
        m_player.setLoopMode(*mode);
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    const auto track = mpris::currentTrack(m_player.state());
    return track ? track->metadata() : QVariantMap();
}

double MprisPlayerAdaptor::volume() const
{
    return m_player.volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    m_player.setVolume(std::clamp(volume, 0.0, 1.0));
}

qlonglong MprisPlayerAdaptor::position() const
{
    return mpris::microseconds(m_player.state().position);
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return nowPlaying::canGoForward(m_player.state());
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return nowPlaying::canGoBack(m_player.state());
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_player.state().currentSessionId.has_value();
}

bool MprisPlayerAdaptor::canPause() const
{
    return canPlay();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return nowPlaying::canSeek(m_player.state());
}

// --- Methods ---

void MprisPlayerAdaptor::Play()
{
    if (canPlay() && !nowPlaying::isPlayingOrReconnecting(m_player.state()))
        m_player.resume();
}

void MprisPlayerAdaptor::Pause()
{
    if (nowPlaying::isPlayingOrReconnecting(m_player.state()))
        m_player.pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    if (canPlay())
        nowPlaying::togglePlayPause(m_player);
}

void MprisPlayerAdaptor::Stop()
{
    if (canPlay())
        m_player.stop();
}

void MprisPlayerAdaptor::Next()
{
    nowPlaying::skipForward(m_player);
}

void MprisPlayerAdaptor::Previous()
{
    nowPlaying::skipBack(m_player);
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    const PlayerStateDetails &state = m_player.state();
    if (!canSeek())
        return;
    const Milliseconds target = state.position + mpris::fromMicroseconds(offset);
    // The interface's rule: a jump past the end is a Next.
    if (target > *state.duration)
        nowPlaying::skipForward(m_player);
    else
        m_player.seek(std::max(target, 0ms));
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    const PlayerStateDetails &state = m_player.state();
    const auto track = mpris::currentTrack(state);
    // A command meant for a session that is no longer current is dropped.
    if (!track || mpris::trackId(track->sessionId) != trackId || !canSeek())
        return;
    const Milliseconds target = mpris::fromMicroseconds(position);
    if (position >= 0 && target <= *track->length)
        m_player.seek(target);
}

void MprisPlayerAdaptor::OpenUri(const QString &, const QDBusMessage &message)
{
    if (!m_bus)
        return;
    message.setDelayedReply(true);
    m_bus->send(message.createErrorReply(QDBusError::NotSupported, u"Sonovela solo reproduce las sesiones de sus listas."_s));
}

// --- Change announcements ---

MprisPlayerAdaptor::Snapshot MprisPlayerAdaptor::snapshot() const
{
    return {.playbackStatus = playbackStatus(),
            .loopStatus = loopStatus(),
            .track = mpris::currentTrack(m_player.state()),
            .volume = volume(),
            .canGoNext = canGoNext(),
            .canGoPrevious = canGoPrevious(),
            .canPlay = canPlay(),
            .canPause = canPause(),
            .canSeek = canSeek()};
}

void MprisPlayerAdaptor::announceChanges()
{
    const Snapshot now = snapshot();
    if (now == m_announced)
        return; // position events change nothing announced
    QVariantMap changed;
    const auto note = [&changed](const char *name, bool differs, const QVariant &value) {
        if (differs)
            changed.insert(QString::fromLatin1(name), value);
    };
    note("PlaybackStatus", now.playbackStatus != m_announced.playbackStatus, now.playbackStatus);
    note("LoopStatus", now.loopStatus != m_announced.loopStatus, now.loopStatus);
    note("Metadata", now.track != m_announced.track, now.track ? now.track->metadata() : QVariantMap());
    note("Volume", now.volume != m_announced.volume, now.volume);
    note("CanGoNext", now.canGoNext != m_announced.canGoNext, now.canGoNext);
    note("CanGoPrevious", now.canGoPrevious != m_announced.canGoPrevious, now.canGoPrevious);
    note("CanPlay", now.canPlay != m_announced.canPlay, now.canPlay);
    note("CanPause", now.canPause != m_announced.canPause, now.canPause);
    note("CanSeek", now.canSeek != m_announced.canSeek, now.canSeek);
    m_announced = now;
    if (!m_bus)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(m_objectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    signal << QString::fromLatin1(interfaceName) << changed << QStringList();
    m_bus->send(signal);
}

} // namespace sonovela
