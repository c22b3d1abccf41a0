#pragma once

#include "core/container.h"
#include "core/scheduler.h"
#include "core/state_notifier.h"
#include "services/player/player_state.h"

#include <QCoroTask>

namespace sonovela {

class AudioHandler;
class AudioPlayer;
class DetailedSession;
class SessionService;
enum class AudioPlayerState;

// The single player controller: plays playlists through an audio output and keeps the
// listening bookkeeping (progress saves, listened time, the votable session, the reveal). A stream
// that breaks while playing is loaded again for up to reconnectionBound before the session is
// given up as broken. One start at a time: a start asked for while one runs is dropped, and a stop
// abandons the start under way.
class PlayerNotifier : public StateNotifier<PlayerStateDetails> {
    Q_OBJECT
public:
    // Which output plays: the direct audio player (the one in use) or the media-session handler.
    enum class OutputPath { DirectPlayer, MediaSession };

    static constexpr Milliseconds reconnectionBound = std::chrono::minutes(2);

    explicit PlayerNotifier(Container &container, OutputPath path = OutputPath::DirectPlayer);
    ~PlayerNotifier() override;

    QCoro::Task<void> playNewSession(int index, PlayableItem item, QList<PlayableItem> playlist);
    QCoro::Task<void> stop();
    QCoro::Task<void> pause();
    QCoro::Task<void> resume();
    QCoro::Task<void> seek(Milliseconds position);
    QCoro::Task<void> skipToNext(bool fromCompletion = false);
    QCoro::Task<void> skipToPrevious();
    void setLoopMode(LoopModeSetting mode);
    QCoro::Task<void> setVolume(double volume);

    void clearVotableSession();
    QCoro::Task<void> discoverCurrentSession(DetailedSession details);

    void dispose();

    // The output's volume as last set, full at the start; kept apart from the published state.
    double volume() const { return m_volume; }

Q_SIGNALS:
    void volumeChanged();
    // A seek moved the position to `position` (playing on moves it without this signal).
    void seeked(sonovela::Milliseconds position);

private:
    // Output events.
    void onPlayerState(AudioPlayerState event);
    void onPlayerFailed();
    void onPlayerPosition(Milliseconds position);
    void onHandlerPlaybackState(const MediaPlaybackState &event);
    void onHandlerCurrentItem(const std::optional<PlayableItem> &item);
    void followPlayingChange(bool wasPlaying);
    void reportCompletionAndSkip();

    QCoro::Task<void> startSession(const PlayableItem &item, int index, const QList<PlayableItem> &playlist, QString sessionId,
                                   QString driveFileId, qint64 progressMs, int stops);
    // Whether a stop came since m_stops was `stops`.
    bool stoppedSince(int stops) const { return stops != m_stops; }
    // Stops what is current; every start begins with it, and stop() abandons a start under way first.
    QCoro::Task<void> stopPlayback();
    // A resumed session whose stream cannot seek plays from its beginning, and says so.
    void startFromBeginning();
    bool isOwnSession() const;
    void publish(const PlayerStateChanges &changes);
    // Every publication goes through here: nothing is published after dispose.
    void replaceState(PlayerStateDetails next);

    // Listening tracking.
    void startListenTimer();
    void stopListenTimer();
    void startProgressSaveTimer();
    void stopProgressSaveTimer();
    // The save that pausing and stopping share: the position now, and no more periodic saves.
    void saveProgressAndStopSaving();
    void onListenTick();
    void onProgressSaveTick();

    // Stream reconnection.
    enum class FirstAttempt { AfterPause, AtOnce };
    QCoro::Task<void> reconnectStream(FirstAttempt first);
    // One attempt; true when the reconnection is over (the stream plays again, or it was cancelled).
    QCoro::Task<bool> reloadStream(Milliseconds resumeAt, int reconnection);
    // A pause, a stop or another session ends the reconnection under way.
    void cancelReconnection();
    void noteProgressAfterReconnection(Milliseconds position);

    Container &m_container;
    AudioHandler &m_audioHandler;
    AudioPlayer &m_audioPlayer;
    const bool m_useDirectPlayer;
    SessionService &m_sessionService;
    Scheduler &m_scheduler;
    TimerPtr m_listenTimer;
    Milliseconds m_listenedDuration{0};
    std::optional<QString> m_trackedSessionId;
    TimerPtr m_progressSaveTimer;
    bool m_isStartingSession = false;
    // Counts stops: a start that sees a stop after it began was abandoned.
    int m_stops = 0;
    // The output reported a broken source while a start was still under way.
    bool m_sourceFailedWhileStarting = false;
    // The current session's stream and the file it was asked for, to load it again when it breaks.
    QUrl m_streamUrl;
    QString m_driveFileId;
    // The current stream broke and was not loaded again yet: the output's position means nothing.
    bool m_streamBroken = false;
    // Counts reconnections; a cancelled one finds it moved on.
    int m_reconnection = 0;
    // The output reported a failure while an attempt was reloading.
    bool m_reloadFailed = false;
    // The end of the time allowed; kept until a reloaded stream has played on for a moment, so a
    // host that breaks each stream at once cannot keep the session for ever.
    std::optional<qint64> m_reconnectionDeadlineMs;
    std::optional<Milliseconds> m_reconnectedFrom;
    bool m_disposed = false;
    double m_volume = 1.0;
};

extern const Provider<PlayerNotifier> playerProvider;

} // namespace sonovela
