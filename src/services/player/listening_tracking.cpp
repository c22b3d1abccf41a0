// The listening bookkeeping of PlayerNotifier: listened time, the votable session, progress
// saves and the reveal of a voted session.
#include "services/player/player_notifier.h"

#include "models/detailed_session.h"
#include "services/audio/audio_handler.h"
#include "services/player/playable_item_extras.h"
#include "services/session_service.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace sonovela {

namespace {

constexpr Milliseconds listenTick = 1s;
constexpr Milliseconds progressSavePeriod = 15s;
constexpr qint64 votableThresholdSeconds = 1200;

} // namespace

void PlayerNotifier::_startListenTimer()
{
    _stopListenTimer();
    const PlayableItem *item = state().currentItem();
    if (state().isPlaying && item && extras::flag(*item, extras::isFromDiscoverContext))
        _listenTimer = m_scheduler.periodic(listenTick, [this] { onListenTick(); });
}

void PlayerNotifier::_stopListenTimer()
{
    _listenTimer.reset();
}

void PlayerNotifier::onListenTick()
{
    _listenedDuration += listenTick;
    publish({.currentSessionListenedDuration = _listenedDuration});
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(_listenedDuration).count();
    if (seconds >= votableThresholdSeconds && !state().votableSessionId && _trackedSessionId) {
        publish({.votableSessionId = _trackedSessionId});
        _sessionService.recordSessionInteraction(*_trackedSessionId, u"pending_rating_prompted"_s);
        _stopListenTimer();
    }
}

void PlayerNotifier::_startProgressSaveTimer()
{
    _stopProgressSaveTimer();
    const PlayableItem *item = state().currentItem();
    if (item && extras::flag(*item, extras::isOwnDjSession))
        return; // own sessions are never saved
    if (state().currentSessionId)
        _progressSaveTimer = m_scheduler.periodic(progressSavePeriod, [this] { onProgressSaveTick(); });
}

void PlayerNotifier::_stopProgressSaveTimer()
{
    _progressSaveTimer.reset();
}

void PlayerNotifier::onProgressSaveTick()
{
    if (state().isPlaying && state().currentSessionId)
        _sessionService.updateSessionProgress(*state().currentSessionId, state().position.count());
}

void PlayerNotifier::clearVotableSession()
{
    _stopListenTimer();
    _listenedDuration = 0ms;
    _trackedSessionId.reset();
    if (state().votableSessionId)
        publish({.currentSessionListenedDuration = 0ms, .clearVotableSession = true});
}

QCoro::Task<void> PlayerNotifier::discoverCurrentSession(DetailedSession details)
{
    const PlayerStateDetails current = state();
    const PlayableItem *item = current.currentItem();
    if (!item)
        co_return;

    PlayableItem revealed = *item;
    revealed.title = details.title();
    revealed.artist = details.djUsername().value_or(u"DJ Desconocido"_s);
    const QString picture = details.djProfilePictureUrl().value_or(QString());
    revealed.artUri = picture.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(picture));
    revealed.extras.insert(QString::fromLatin1(extras::isFromDiscoverContext), false);
    revealed.extras.insert(QString::fromLatin1(extras::isVip), details.djIsVip());

    QList<PlayableItem> playlist = current.currentPlaylist;
    playlist[*current.currentIndex] = revealed;
    publish({.currentDisplayTitle = revealed.title, .currentPlaylist = playlist});

    if (!_useDirectPlayer)
        co_await _audioHandler.updateMediaItem(revealed);
}

} // namespace sonovela
