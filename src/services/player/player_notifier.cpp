#include "services/player/player_notifier.h"

#include "core/core_providers.h"
#include "services/audio/audio_handler.h"
#include "services/audio/audio_player.h"
#include "services/audio/audio_player_provider.h"
#include "services/audio/my_audio_handler.h"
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
    case AudioPlayerState::playing:
    case AudioPlayerState::paused:
        return PlaybackPhase::ready;
    case AudioPlayerState::completed:
        return PlaybackPhase::completed;
    case AudioPlayerState::stopped:
    case AudioPlayerState::disposed:
        break;
    }
    return PlaybackPhase::idle;
}

// Qt Multimedia would also open file:, data: or qrc: addresses handed out by a server.
bool isStreamableUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) && !url.host().isEmpty();
}

} // namespace

PlayerNotifier::PlayerNotifier(Container &container, OutputPath path)
    : StateNotifier(PlayerStateDetails{})
    , m_container(container)
    , _audioHandler(container.read(audioHandlerProvider))
    , _audioPlayer(container.read(audioPlayerProvider))
    , _useDirectPlayer(path == OutputPath::directPlayer)
    , _sessionService(container.read(sessionServiceProvider))
    , m_scheduler(container.read(schedulerProvider))
{
    if (_useDirectPlayer) {
        connect(&_audioPlayer, &AudioPlayer::stateChanged, this, &PlayerNotifier::onPlayerState);
        connect(&_audioPlayer, &AudioPlayer::playbackFailed, this, &PlayerNotifier::onPlayerFailed);
        connect(&_audioPlayer, &AudioPlayer::positionChanged, this,
                [this](Milliseconds position) { publish({.position = position}); });
        connect(&_audioPlayer, &AudioPlayer::durationChanged, this,
                [this](Milliseconds duration) { publish({.duration = duration}); });
        // The output keeps a source loaded after its end or a stop by itself: nothing to set.
    } else {
        connect(&_audioHandler, &AudioHandler::playbackStateChanged, this, &PlayerNotifier::onHandlerPlaybackState);
        connect(&_audioHandler, &AudioHandler::currentItemChanged, this, &PlayerNotifier::onHandlerCurrentItem);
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
    publish({.isPlaying = event == AudioPlayerState::playing, .isLoading = false, .processingState = phaseFor(event)});
    followPlayingChange(wasPlaying);
    if (event == AudioPlayerState::completed)
        reportCompletionAndSkip();
}

void PlayerNotifier::onPlayerFailed()
{
    // A broken stream is no completion: move on by the failure rules of a start.
    publish({.isPlaying = false, .isLoading = false, .processingState = PlaybackPhase::error});
    followPlayingChange(true);
    if (_isStartingSession) {
        m_sourceFailedWhileStarting = true;
        return;
    }
    skipToNext();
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
        _trackedSessionId = id;
    publish({.duration = item ? item->duration : std::nullopt,
             .currentSessionId = id,
             .currentDisplayTitle = item ? std::optional<QString>(item->title) : std::nullopt});
}

void PlayerNotifier::followPlayingChange(bool wasPlaying)
{
    const bool playing = state().isPlaying;
    if (!wasPlaying && playing) {
        _startListenTimer();
        _startProgressSaveTimer();
    } else if (wasPlaying && !playing) {
        _stopListenTimer();
        _stopProgressSaveTimer();
    }
}

void PlayerNotifier::reportCompletionAndSkip()
{
    if (const auto sessionId = state().currentSessionId)
        _sessionService.markSessionAsCompleted(*sessionId);
    skipToNext(true);
}

// --- Operations ---

QCoro::Task<void> PlayerNotifier::playNewSession(int index, PlayableItem item, QList<PlayableItem> playlist)
{
    if (_isStartingSession)
        co_return;
    _isStartingSession = true;
    QPointer<PlayerNotifier> self(this);
    // The guard is released however this ends, also by an error that reaches the caller.
    const auto release = qScopeGuard([self] {
        if (self)
            self->_isStartingSession = false;
    });

    const QString sessionId = extras::requiredText(item, extras::appSessionId);
    const QString driveFileId = extras::requiredText(item, extras::driveFileId);
    const qint64 progressMs = extras::optionalInteger(item, extras::progressMs).value_or(0);

    co_await stop();
    if (!self)
        co_return;
    clearVotableSession();
    if (progressMs > 0)
        _listenedDuration = Milliseconds(progressMs);

    bool started = false;
    try {
        co_await startSession(item, index, playlist, sessionId, driveFileId, progressMs);
        started = true;
    } catch (...) {
        // Not the caller's concern: the player moves on as after a broken session.
    }
    if (!self || started)
        co_return;
    _isStartingSession = false;
    co_await skipToNext();
}

QCoro::Task<void> PlayerNotifier::startSession(const PlayableItem &item, int index, const QList<PlayableItem> &playlist,
                                               QString sessionId, QString driveFileId, qint64 progressMs)
{
    QPointer<PlayerNotifier> self(this);
    const auto alive = [&self] {
        if (!self)
            throw PlaybackError(u"El reproductor ya no existe."_s);
    };
    m_sourceFailedWhileStarting = false;

    const std::optional<QString> streamUrl = co_await _sessionService.getStreamUrl(driveFileId);
    alive();
    if (!streamUrl)
        throw PlaybackError(u"No se pudo obtener la URL de la sesión."_s);
    const QUrl url(*streamUrl);
    if (!isStreamableUrl(url))
        throw PlaybackError(u"La URL de la sesión no es válida."_s);

    publish({.duration = item.duration,
             .currentSessionId = sessionId,
             .currentDisplayTitle = item.title,
             .currentSessionListenedDuration = _listenedDuration,
             .currentPlaylist = playlist,
             .currentIndex = index});
    _trackedSessionId = sessionId;

    if (_useDirectPlayer) {
        co_await _audioPlayer.setSourceUrl(url);
        alive();
        if (progressMs > 0) {
            co_await m_scheduler.sleep(seekSettleDelay);
            alive();
            co_await _audioPlayer.seek(Milliseconds(progressMs));
            alive();
        }
        co_await _audioPlayer.resume();
        alive();
        if (m_sourceFailedWhileStarting)
            throw PlaybackError(u"La sesión no se pudo reproducir."_s);
    } else {
        auto *handler = qobject_cast<MyAudioHandler *>(&_audioHandler);
        if (!handler)
            throw PlaybackError(u"_handler no es del tipo MyAudioHandler."_s);
        PlayableItem streamed = item;
        streamed.id = url.toString();
        co_await handler->loadAndPlayItem(streamed);
        alive();
        if (progressMs > 0)
            co_await handler->seek(Milliseconds(progressMs));
    }
}

bool PlayerNotifier::isOwnSession() const
{
    const PlayableItem *item = state().currentItem();
    return item && extras::flag(*item, extras::isOwnDjSession);
}

QCoro::Task<void> PlayerNotifier::stop()
{
    QPointer<PlayerNotifier> self(this);
    const bool own = isOwnSession();
    const std::optional<QString> trackedSessionId = _trackedSessionId;
    const Milliseconds listened = _listenedDuration;

    if (const auto sessionId = state().currentSessionId; !own && sessionId) {
        if (const qint64 positionMs = state().position.count(); positionMs > 0)
            _sessionService.updateSessionProgress(*sessionId, positionMs);
    }
    _stopProgressSaveTimer();
    if (_useDirectPlayer)
        co_await _audioPlayer.stop();
    else
        co_await _audioHandler.stop();
    if (!self)
        co_return;
    _stopProgressSaveTimer();

    replaceState(PlayerStateDetails{.loopMode = state().loopMode});

    const qint64 listenedSeconds = std::chrono::duration_cast<std::chrono::seconds>(listened).count();
    if (!own && trackedSessionId && listenedSeconds >= 15 && listenedSeconds < 1200)
        _sessionService.recordSessionInteraction(*trackedSessionId, u"started_listening"_s);
    clearVotableSession();
}

QCoro::Task<void> PlayerNotifier::pause()
{
    if (!isOwnSession()) {
        if (const auto sessionId = state().currentSessionId) {
            if (const qint64 positionMs = state().position.count(); positionMs > 0)
                _sessionService.updateSessionProgress(*sessionId, positionMs);
        }
    }
    _stopProgressSaveTimer();
    if (_useDirectPlayer)
        co_await _audioPlayer.pause();
    else
        co_await _audioHandler.pause();
}

QCoro::Task<void> PlayerNotifier::resume()
{
    if (_useDirectPlayer)
        co_await _audioPlayer.resume();
    else
        co_await _audioHandler.play();
}

QCoro::Task<void> PlayerNotifier::seek(Milliseconds position)
{
    QPointer<PlayerNotifier> self(this);
    if (_useDirectPlayer)
        co_await _audioPlayer.seek(position);
    else
        co_await _audioHandler.seek(position);
    if (self)
        Q_EMIT seeked(position);
}

QCoro::Task<void> PlayerNotifier::skipToNext(bool fromCompletion)
{
    const PlayerStateDetails current = state();
    if (current.currentPlaylist.isEmpty() || !current.currentIndex) {
        if (_useDirectPlayer && !fromCompletion)
            co_await stop();
        co_return;
    }
    switch (current.loopMode) {
    case LoopModeSetting::off:
        if (_useDirectPlayer || fromCompletion)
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
    const std::optional<Milliseconds> position =
        _useDirectPlayer ? _audioPlayer.currentPosition() : std::optional<Milliseconds>(current.position);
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
    if (_useDirectPlayer) {
        noteVolume();
        co_await _audioPlayer.setVolume(volume);
    } else if (auto *handler = qobject_cast<MyAudioHandler *>(&_audioHandler)) {
        noteVolume();
        co_await handler->setVolume(volume);
    }
}

void PlayerNotifier::dispose()
{
    if (m_disposed)
        return;
    _progressSaveTimer.reset();
    _listenTimer.reset();
    if (_useDirectPlayer) {
        disconnect(&_audioPlayer, nullptr, this, nullptr);
        _audioPlayer.dispose();
    }
    m_disposed = true;
}

const Provider<PlayerNotifier> playerProvider{
    "playerProvider", [](Container &container) { return std::make_unique<PlayerNotifier>(container); }};

} // namespace sonovela
