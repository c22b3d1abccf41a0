#include "services/player/player_notifier.h"

#include "core/core_providers.h"
#include "services/audio/audio_handler.h"
#include "services/audio/audio_player.h"
#include "services/audio/audio_player_provider.h"
#include "services/audio/my_audio_handler.h"
#include "services/audio/stream_address.h"
#include "services/player/listening_thresholds.h"
#include "services/player/playback_error.h"
#include "services/player/playable_item_extras.h"
#include "services/session_service.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace sonovela {

namespace {

constexpr Milliseconds restartThreshold = 3000ms;
constexpr Milliseconds seekSettleDelay = 200ms;

PlaybackPhase phaseFor(AudioPlayerState event)
{
    switch (event) {
    case AudioPlayerState::Playing:
    case AudioPlayerState::Paused:
        return PlaybackPhase::ready;
    case AudioPlayerState::Completed:
        return PlaybackPhase::completed;
    case AudioPlayerState::Stopped:
    case AudioPlayerState::Disposed:
        break;
    }
    return PlaybackPhase::idle;
}

} // namespace

PlayerNotifier::PlayerNotifier(Container &container, OutputPath path)
    : StateNotifier(PlayerStateDetails{}), m_container(container), m_audioHandler(container.read(audioHandlerProvider)),
      m_audioPlayer(container.read(audioPlayerProvider)), m_useDirectPlayer(path == OutputPath::DirectPlayer),
      m_sessionService(container.read(sessionServiceProvider)), m_scheduler(container.read(schedulerProvider))
{
    if (m_useDirectPlayer) {
        connect(&m_audioPlayer, &AudioPlayer::stateChanged, this, &PlayerNotifier::onPlayerState);
        connect(&m_audioPlayer, &AudioPlayer::playbackFailed, this, &PlayerNotifier::onPlayerFailed);
        connect(&m_audioPlayer, &AudioPlayer::positionChanged, this, &PlayerNotifier::onPlayerPosition);
        connect(&m_audioPlayer, &AudioPlayer::seekableChanged, this, [this](bool seekable) { publish({.canSeek = seekable}); });
        connect(&m_audioPlayer, &AudioPlayer::durationChanged, this,
                [this](Milliseconds duration) { publish({.duration = duration}); });
        // The output keeps a source loaded after its end or a stop by itself: nothing to set.
    } else {
        connect(&m_audioHandler, &AudioHandler::playbackStateChanged, this, &PlayerNotifier::onHandlerPlaybackState);
        connect(&m_audioHandler, &AudioHandler::currentItemChanged, this, &PlayerNotifier::onHandlerCurrentItem);
    }
}

PlayerNotifier::~PlayerNotifier()
{
    dispose();
}

void PlayerNotifier::publish(const PlayerStateChanges &changes)
{
    replaceState(state().copyWith(changes));
}

void PlayerNotifier::replaceState(PlayerStateDetails next)
{
    if (!m_disposed)
        setState(std::move(next));
}

// --- Output events ---

void PlayerNotifier::onPlayerState(AudioPlayerState event)
{
    const bool wasPlaying = state().isPlaying;
    publish({.isPlaying = event == AudioPlayerState::Playing, .isLoading = false, .processingState = phaseFor(event)});
    followPlayingChange(wasPlaying);
    if (event == AudioPlayerState::Completed)
        reportCompletionAndSkip();
}

void PlayerNotifier::onPlayerFailed()
{
    if (state().isReconnecting) {
        m_reloadFailed = true;
        return;
    }
    // A broken stream is no completion.
    const bool wasPlaying = state().isPlaying;
    publish({.isPlaying = false, .isLoading = false, .processingState = PlaybackPhase::error});
    followPlayingChange(wasPlaying);
    if (m_isStartingSession) {
        m_sourceFailedWhileStarting = true;
        return;
    }
    if (!state().currentSessionId) {
        skipToNext();
        return;
    }
    m_streamBroken = true;
    // Broken while paused: it is loaded again when the user plays on.
    if (wasPlaying)
        reconnectStream(FirstAttempt::AfterPause);
}

void PlayerNotifier::onPlayerPosition(Milliseconds position)
{
    if (m_streamBroken)
        return; // the last position before the break is the one to go back to, and to save
    publish({.position = position});
    noteProgressAfterReconnection(position);
}

void PlayerNotifier::onHandlerPlaybackState(const MediaPlaybackState &event)
{
    const bool wasPlaying = state().isPlaying;
    publish({.isPlaying = event.playing,
             .isLoading = event.phase == PlaybackPhase::loading || event.phase == PlaybackPhase::buffering,
             .position = event.position,
             .bufferedPosition = event.bufferedPosition,
             .processingState = event.phase});
    followPlayingChange(wasPlaying);
    if (state().processingState == PlaybackPhase::completed)
        reportCompletionAndSkip();
}

void PlayerNotifier::onHandlerCurrentItem(const std::optional<PlayableItem> &item)
{
    const std::optional<QString> id = item ? extras::text(*item, extras::appSessionId) : std::nullopt;
    if (id != state().currentSessionId)
        m_trackedSessionId = id;
    publish({.duration = item ? item->duration : std::nullopt,
             .currentSessionId = id,
             .currentDisplayTitle = item ? std::optional<QString>(item->title) : std::nullopt});
}

void PlayerNotifier::followPlayingChange(bool wasPlaying)
{
    const bool playing = state().isPlaying;
    if (!wasPlaying && playing) {
        startListenTimer();
        startProgressSaveTimer();
    } else if (wasPlaying && !playing) {
        stopListenTimer();
        stopProgressSaveTimer();
    }
}

void PlayerNotifier::reportCompletionAndSkip()
{
    // The new source has not played yet: an end now is the replaced source's.
    if (m_isStartingSession)
        return;
    if (const auto sessionId = state().currentSessionId)
        m_sessionService.markSessionAsCompleted(*sessionId);
    skipToNext(true);
}

// --- Operations ---

QCoro::Task<void> PlayerNotifier::playNewSession(int index, PlayableItem item, QList<PlayableItem> playlist)
{
    if (m_isStartingSession)
        co_return; // one start at a time: a row tapped meanwhile is dropped
    m_isStartingSession = true;
    const int stops = m_stops;
    QPointer<PlayerNotifier> self(this);
    const auto abandoned = [&self, stops] { return !self || self->stoppedSince(stops); };
    // The guard is released however this ends, also by an error, unless a stop took it back first.
    const auto release = qScopeGuard([&self, &abandoned] {
        if (!abandoned())
            self->m_isStartingSession = false;
    });

    const QString sessionId = extras::requiredText(item, extras::appSessionId);
    const QString driveFileId = extras::requiredText(item, extras::driveFileId);
    const qint64 progressMs = extras::optionalInteger(item, extras::progressMs).value_or(0);

    co_await stopPlayback();
    if (abandoned())
        co_return;
    clearVotableSession();
    if (progressMs > 0)
        m_listenedDuration = Milliseconds(progressMs);

    bool started = false;
    try {
        co_await startSession(item, index, playlist, sessionId, driveFileId, progressMs, stops);
        started = true;
    } catch (...) {
        // Not the caller's concern: the player moves on as after a broken session.
    }
    // An abandoned start leaves the player as the stop left it, whatever its own outcome.
    if (started || abandoned())
        co_return;
    m_isStartingSession = false;
    co_await skipToNext();
}

QCoro::Task<void> PlayerNotifier::startSession(const PlayableItem &item, int index, const QList<PlayableItem> &playlist,
                                               QString sessionId, QString driveFileId, qint64 progressMs, int stops)
{
    QPointer<PlayerNotifier> self(this);
    // Checked after every wait: a start that a stop abandoned meanwhile touches nothing more.
    const auto stillWanted = [&self, stops] {
        if (!self || self->stoppedSince(stops))
            throw PlaybackError(u"El inicio de la sesión se abandonó."_s);
    };
    m_sourceFailedWhileStarting = false;

    const std::optional<QString> streamUrl = co_await m_sessionService.getStreamUrl(driveFileId);
    stillWanted();
    if (!streamUrl)
        throw PlaybackError(u"No se pudo obtener la URL de la sesión."_s);
    const QUrl url(*streamUrl);
    if (!isStreamAddress(url))
        throw PlaybackError(u"La URL de la sesión no es válida."_s);

    publish({.duration = item.duration,
             .currentSessionId = sessionId,
             .currentDisplayTitle = item.title,
             .currentSessionListenedDuration = m_listenedDuration,
             .currentPlaylist = playlist,
             .currentIndex = index});
    m_trackedSessionId = sessionId;
    m_streamUrl = url;
    m_driveFileId = driveFileId;

    if (m_useDirectPlayer) {
        co_await m_audioPlayer.setSourceUrl(url);
        stillWanted();
        publish({.canSeek = m_audioPlayer.isSeekable()});
        if (progressMs > 0) {
            co_await m_scheduler.sleep(seekSettleDelay);
            stillWanted();
            if (m_audioPlayer.isSeekable())
                co_await m_audioPlayer.seek(Milliseconds(progressMs));
            else
                startFromBeginning();
            stillWanted();
        }
        co_await m_audioPlayer.resume();
        stillWanted();
        if (m_sourceFailedWhileStarting)
            throw PlaybackError(u"La sesión no se pudo reproducir."_s);
    } else {
        auto *handler = qobject_cast<MyAudioHandler *>(&m_audioHandler);
        if (!handler)
            throw PlaybackError(u"_handler no es del tipo MyAudioHandler."_s);
        PlayableItem streamed = item;
        streamed.id = url.toString();
        co_await handler->loadAndPlayItem(streamed);
        stillWanted();
        publish({.canSeek = true}); // the handler's own player answers seeks as it can
        if (progressMs > 0)
            co_await handler->seek(Milliseconds(progressMs));
    }
}

void PlayerNotifier::startFromBeginning()
{
    m_listenedDuration = 0ms;
    publish({.currentSessionListenedDuration = m_listenedDuration});
    m_container.read(messengerProvider)
        .show(u"Esta sesión no permite saltar: empieza desde el principio."_s, Messenger::Kind::Info);
}

bool PlayerNotifier::isOwnSession() const
{
    const PlayableItem *item = state().currentItem();
    return item && extras::flag(*item, extras::isOwnDjSession);
}

QCoro::Task<void> PlayerNotifier::stop()
{
    // Closing the player or signing out while a session starts: it must not start afterwards.
    ++m_stops;
    m_isStartingSession = false;
    co_await stopPlayback();
}

QCoro::Task<void> PlayerNotifier::stopPlayback()
{
    QPointer<PlayerNotifier> self(this);
    const bool own = isOwnSession();
    const std::optional<QString> trackedSessionId = m_trackedSessionId;
    const Milliseconds listened = m_listenedDuration;

    cancelReconnection();
    m_streamBroken = false;
    saveProgressAndStopSaving();
    if (m_useDirectPlayer)
        co_await m_audioPlayer.stop();
    else
        co_await m_audioHandler.stop();
    if (!self)
        co_return;

    replaceState(PlayerStateDetails{.loopMode = state().loopMode});

    if (!own && trackedSessionId && listened >= listening::startedThreshold && listened < listening::votableThreshold)
        m_sessionService.recordSessionInteraction(*trackedSessionId, u"started_listening"_s);
    clearVotableSession();
}

QCoro::Task<void> PlayerNotifier::pause()
{
    if (state().isReconnecting) {
        cancelReconnection();
        publish({.isReconnecting = false});
    }
    saveProgressAndStopSaving();
    if (m_useDirectPlayer)
        co_await m_audioPlayer.pause();
    else
        co_await m_audioHandler.pause();
}

QCoro::Task<void> PlayerNotifier::resume()
{
    if (state().isReconnecting)
        co_return;
    if (m_streamBroken) {
        reconnectStream(FirstAttempt::AtOnce); // the user asks for it
        co_return;
    }
    if (m_useDirectPlayer)
        co_await m_audioPlayer.resume();
    else
        co_await m_audioHandler.play();
}

QCoro::Task<void> PlayerNotifier::seek(Milliseconds position)
{
    QPointer<PlayerNotifier> self(this);
    if (m_useDirectPlayer)
        co_await m_audioPlayer.seek(position);
    else
        co_await m_audioHandler.seek(position);
    if (self)
        Q_EMIT seeked(position);
}

QCoro::Task<void> PlayerNotifier::skipToNext(bool fromCompletion)
{
    const PlayerStateDetails current = state();
    if (current.currentPlaylist.isEmpty() || !current.currentIndex) {
        if (m_useDirectPlayer && !fromCompletion)
            co_await stop();
        co_return;
    }
    switch (current.loopMode) {
    case LoopModeSetting::off:
        if (m_useDirectPlayer || fromCompletion)
            co_await stop();
        co_return;
    case LoopModeSetting::sequential:
        if (const int next = *current.currentIndex + 1; next < current.currentPlaylist.size())
            co_await playNewSession(next, current.currentPlaylist[next], current.currentPlaylist);
        else
            co_await stop();
        co_return;
    }
}

QCoro::Task<void> PlayerNotifier::skipToPrevious()
{
    const PlayerStateDetails current = state();
    const PlayableItem *item = current.currentItem();
    if (!item || extras::flag(*item, extras::isFromDiscoverContext))
        co_return; // no going back in the discover context
    const std::optional<Milliseconds> position = m_useDirectPlayer ? m_audioPlayer.currentPosition()
                                                                   : std::optional<Milliseconds>(current.position);
    if (!position || *position <= restartThreshold) {
        if (const int previous = *current.currentIndex - 1; previous >= 0)
            co_await playNewSession(previous, current.currentPlaylist[previous], current.currentPlaylist);
        co_return;
    }
    co_await seek(0ms);
}

void PlayerNotifier::setLoopMode(LoopModeSetting mode)
{
    publish({.loopMode = mode});
}

QCoro::Task<void> PlayerNotifier::setVolume(double volume)
{
    const auto noteVolume = [this, volume] {
        if (volume != m_volume) {
            m_volume = volume;
            Q_EMIT volumeChanged();
        }
    };
    if (m_useDirectPlayer) {
        noteVolume();
        co_await m_audioPlayer.setVolume(volume);
    } else if (auto *handler = qobject_cast<MyAudioHandler *>(&m_audioHandler)) {
        noteVolume();
        co_await handler->setVolume(volume);
    }
}

void PlayerNotifier::dispose()
{
    if (m_disposed)
        return;
    m_progressSaveTimer.reset();
    m_listenTimer.reset();
    cancelReconnection();
    if (m_useDirectPlayer) {
        disconnect(&m_audioPlayer, nullptr, this, nullptr);
        m_audioPlayer.dispose();
    }
    m_disposed = true;
}

const Provider<PlayerNotifier> playerProvider{"playerProvider",
                                              [](Container &container) { return std::make_unique<PlayerNotifier>(container); }};

} // namespace sonovela
