#pragma once

#include "services/player/player_state.h"

#include <QDBusObjectPath>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace sonovela::mpris {

// The current session as the desktop's media controls see it: exactly what the players show, so an
// anonymous session gives nothing away before its vote reveals it.
struct Track {
    QString sessionId;
    QString title;
    QString djLine;
    std::optional<Milliseconds> length;
    std::optional<QUrl> artUrl;

    // The MPRIS "Metadata" map of the track.
    QVariantMap metadata() const;

    bool operator==(const Track &) const = default;
};

// None while no session is current.
std::optional<Track> currentTrack(const PlayerStateDetails &state);

// MPRIS wants an object path as a track's id; it is built from the session id.
QDBusObjectPath trackId(const QString &sessionId);

// "Playing", "Paused" while a session is loaded, else "Stopped".
QString playbackStatus(const PlayerStateDetails &state);

// Continuous play through the list is "Playlist"; stopping after the session is "None".
QString loopStatus(LoopModeSetting mode);
// None for a status this player has no mode for ("Track").
std::optional<LoopModeSetting> loopModeFor(const QString &loopStatus);

// MPRIS counts time in microseconds.
qlonglong microseconds(Milliseconds time);
Milliseconds fromMicroseconds(qlonglong time);

} // namespace sonovela::mpris
