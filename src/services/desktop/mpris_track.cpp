#include "services/desktop/mpris_track.h"

#include "services/player/now_playing.h"

using namespace Qt::StringLiterals;

namespace sonovela::mpris {

QVariantMap Track::metadata() const
{
    QVariantMap map{{u"mpris:trackid"_s, QVariant::fromValue(trackId(sessionId))},
                    {u"xesam:title"_s, title},
                    {u"xesam:artist"_s, QStringList{djLine}}};
    if (length)
        map.insert(u"mpris:length"_s, microseconds(*length));
    if (artUrl)
        map.insert(u"mpris:artUrl"_s, artUrl->toString(QUrl::FullyEncoded));
    return map;
}

std::optional<Track> currentTrack(const PlayerStateDetails &state)
{
    if (!state.currentSessionId)
        return std::nullopt;
    const PlayableItem *item = state.currentItem();
    Track track{.sessionId = *state.currentSessionId,
                .title = state.currentDisplayTitle.value_or(QString()),
                .djLine = nowPlaying::djLine(state),
                .length = nowPlaying::knownDuration(state),
                .artUrl = std::nullopt};
    // The full player's rule: an anonymous session shows the question mark, never a picture.
    if (item && item->artUri && !nowPlaying::isAnonymous(item))
        track.artUrl = item->artUri;
    return track;
}

QDBusObjectPath trackId(const QString &sessionId)
{
    // Object path elements take only [A-Za-z0-9_]: anything else is written as _XX (UTF-8 hex).
    QString element;
    for (const char byte : sessionId.toUtf8()) {
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        element += plain ? QString(QLatin1Char(byte)) : u"_%1"_s.arg(uchar(byte), 2, 16, QLatin1Char('0'));
    }
    return QDBusObjectPath(u"/app/sonovela/session/"_s + (element.isEmpty() ? u"_"_s : element));
}

QString playbackStatus(const PlayerStateDetails &state)
{
    if (nowPlaying::isPlayingOrReconnecting(state))
        return u"Playing"_s;
    return state.currentSessionId ? u"Paused"_s : u"Stopped"_s;
}

QString loopStatus(LoopModeSetting mode)
{
    return mode == LoopModeSetting::sequential ? u"Playlist"_s : u"None"_s;
}

std::optional<LoopModeSetting> loopModeFor(const QString &loopStatus)
{
    if (loopStatus == u"Playlist"_s)
        return LoopModeSetting::sequential;
    if (loopStatus == u"None"_s)
        return LoopModeSetting::off;
    return std::nullopt;
}

qlonglong microseconds(Milliseconds time)
{
    return time.count() * 1000;
}

Milliseconds fromMicroseconds(qlonglong time)
{
    return Milliseconds(time / 1000);
}

} // namespace sonovela::mpris
