#pragma once

#include "services/audio/audio_player.h"
#include "services/audio/pending_source_load.h"
#include "services/audio/range_probe.h"
#include "services/multimedia/multimedia_module.h"

#include <memory>
#include <optional>

namespace sonovela {

// The production output: Qt Multimedia (GStreamer backend) playing http(s) streams.
// A broken stream is reported through playbackFailed, never as completed; so is one that plays on
// without progress for stallBound. A source can be sought within only when its host serves byte
// ranges (asked while it loads). The backend (and the multimedia module) is made with the first
// source: loading it costs memory and start-up time that a run with nothing played never needs.
class QtAudioPlayer final : public AudioPlayer, private multimedia::PlayerEvents {
    Q_OBJECT
public:
    static constexpr Milliseconds defaultLoadTimeout{20000};
    static constexpr Milliseconds stallBound{15000};

    QtAudioPlayer(Scheduler &scheduler, MultimediaModule &multimedia, Milliseconds loadTimeout = defaultLoadTimeout,
                  QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    QCoro::Task<void> setSourceUrl(QUrl url) override;
    QCoro::Task<void> resume() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(Milliseconds position) override;
    std::optional<Milliseconds> currentPosition() const override;
    bool isSeekable() const override;
    QCoro::Task<void> setVolume(double volume) override;
    void dispose() override;

private:
    // Loaded once the media is and its host has said whether it serves ranges.
    struct Load {
        PendingSourceLoad outcome;
        TimerPtr timeout;
        bool mediaLoaded = false;
        bool rangesAnswered = false;
    };

    // Null when the multimedia module cannot be loaded.
    multimedia::Player *backend();
    void onMediaStatus(multimedia::MediaStatus status) override;
    void onPlaybackState(multimedia::PlaybackState state) override;
    void onError(const QString &description) override;
    void onSeekable(bool seekable) override;
    void onPosition(qint64 positionMs) override;
    void onDuration(qint64 durationMs) override;
    void onEndOfMedia();
    void reportUnexplainedStop();
    void failStream(const QString &description);
    void onRangesAnswered(bool servesRanges);
    void settleLoadOnceComplete();
    void announceSeekability();
    void watchForStall();
    void checkForStallIn(Milliseconds delay);
    void settleLoad(std::optional<QString> failure);
    void abandonLoad();
    bool reachedEnd() const;

    Scheduler &m_scheduler;
    MultimediaModule &m_multimedia;
    Milliseconds m_loadTimeout;
    // Made by backend(); until then nothing is loaded, so the transport has nothing to act on.
    std::unique_ptr<multimedia::Player> m_player;
    float m_volume = 1.0F;
    RangeProbe *m_rangeProbe;
    bool m_hostServesRanges = false;
    bool m_announcedSeekable = false;
    std::optional<Milliseconds> m_pendingSeek;
    // Armed while playing; a stall is stallBound without a position event.
    TimerPtr m_stallWatch;
    qint64 m_lastProgressMs = 0;

    enum class Ending { None, Completed, Failed };

    std::optional<Load> m_load;
    bool m_loaded = false;
    // How the current play-through ended; backend noise after that is ignored.
    Ending m_ending = Ending::None;
    // A stop we asked for; an unrequested stop waits to see whether an end or an error explains it.
    bool m_stopRequested = false;
    bool m_disposed = false;
};

} // namespace sonovela
