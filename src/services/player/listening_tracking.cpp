// The listening bookkeeping of PlayerNotifier: listened time, the votable session, progress
// saves and the reveal of a voted session.
#include "services/player/player_notifier.h"

#include "models/detailed_session.h"
#include "services/audio/audio_handler.h"
#include "services/player/listening_thresholds.h"
#include "services/player/playable_item_extras.h"
#include "services/session_service.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace sonovela {

void PlayerNotifier::startListenTimer()
{
    stopListenTimer();
    const PlayableItem *item = state().currentItem();
    if (state().isPlaying && item && extras::flag(*item, extras::isFromDiscoverContext))
        m_listenTimer = m_scheduler.periodic(listening::tick, [this] { onListenTick(); });
}

void PlayerNotifier::stopListenTimer()
{
    m_listenTimer.reset();
}

void PlayerNotifier::onListenTick()
{
    m_listenedDuration += listening::tick;
    publish({.currentSessionListenedDuration = m_listenedDuration});
    if (m_listenedDuration >= listening::votableThreshold && !state().votableSessionId && m_trackedSessionId) {
        publish({.votableSessionId = m_trackedSessionId});
        m_sessionService.recordSessionInteraction(*m_trackedSessionId, u"pending_rating_prompted"_s);
        stopListenTimer();
    }
}

void PlayerNotifier::startProgressSaveTimer()
{
    stopProgressSaveTimer();
    const PlayableItem *item = state().currentItem();
    if (item && extras::flag(*item, extras::isOwnDjSession))
        return; // own sessions are never saved
    if (state().currentSessionId)
        m_progressSaveTimer = m_scheduler.periodic(listening::progressSavePeriod, [this] { onProgressSaveTick(); });
}

void PlayerNotifier::stopProgressSaveTimer()
{
    m_progressSaveTimer.reset();
}

void PlayerNotifier::saveProgressAndStopSaving()
{
    stopProgressSaveTimer();
    if (isOwnSession())
        return; // own sessions are never saved
    const std::optional<QString> sessionId = state().currentSessionId;
    if (const qint64 positionMs = state().position.count(); sessionId && positionMs > 0)
        m_sessionService.updateSessionProgress(*sessionId, positionMs);
}

void PlayerNotifier::onProgressSaveTick()
{
    if (state().isPlaying && state().currentSessionId)
        m_sessionService.updateSessionProgress(*state().currentSessionId, state().position.count());
}

void PlayerNotifier::clearVotableSession()
{
    stopListenTimer();
    m_listenedDuration = 0ms;
    m_trackedSessionId.reset();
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
    revealed.extras.insert(extras::isFromDiscoverContext, false);
    revealed.extras.insert(extras::isVip, details.djIsVip());

    QList<PlayableItem> playlist = current.currentPlaylist;
    playlist[*current.currentIndex] = revealed;
    publish({.currentDisplayTitle = revealed.title, .currentPlaylist = playlist});

    if (!m_useDirectPlayer)
        co_await m_audioHandler.updateMediaItem(revealed);
}

} // namespace sonovela
