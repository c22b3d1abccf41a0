#include "services/audio/qt_audio_player.h"

#include "core/logging_categories.h"
#include "core/process_environment.h"
#include "services/audio/stream_address.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// Qt chooses its media backend once per process, when the first player is made. GStreamer reports
// network failures as errors; the FFmpeg backend of Qt 6.4 ends a dropped stream as if it were complete.
void preferGStreamerBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        setForThisProcess("QT_MEDIA_BACKEND", "gstreamer");
}

} // namespace

QtAudioPlayer::QtAudioPlayer(Scheduler &scheduler, MultimediaModule &multimedia, Milliseconds loadTimeout, QObject *parent)
    : AudioPlayer(parent), m_scheduler(scheduler), m_multimedia(multimedia), m_loadTimeout(loadTimeout),
      m_rangeProbe(new RangeProbe(this))
{
    connect(m_rangeProbe, &RangeProbe::answered, this, &QtAudioPlayer::onRangesAnswered);
}

QtAudioPlayer::~QtAudioPlayer() = default;

multimedia::Player *QtAudioPlayer::backend()
{
    if (m_player)
        return m_player.get();
    multimedia::Backends *backends = m_multimedia.backends();
    if (!backends)
        return nullptr;
    preferGStreamerBackend();
    m_player = backends->makePlayer(*this, *this);
    m_player->setVolume(m_volume);
    return m_player.get();
}

void QtAudioPlayer::onSeekable(bool seekable)
{
    if (seekable && m_pendingSeek && isSeekable())
        m_player->setPosition(m_pendingSeek->count());
    m_pendingSeek.reset();
}

void QtAudioPlayer::onPosition(qint64 positionMs)
{
    m_lastProgressMs = m_scheduler.nowMs();
    Q_EMIT positionChanged(Milliseconds(positionMs));
}

void QtAudioPlayer::onDuration(qint64 durationMs)
{
    if (durationMs > 0) // zero means "not known yet"
        Q_EMIT durationChanged(Milliseconds(durationMs));
}

QCoro::Task<void> QtAudioPlayer::setSourceUrl(QUrl url)
{
    if (m_disposed)
        throw AudioSourceError("the audio output is disposed");
    if (!isStreamAddress(url))
        throw AudioSourceError("only http and https audio streams can be played");

    multimedia::Player *player = backend();
    if (!player)
        throw AudioSourceError("the audio output cannot be loaded");
    settleLoad(u"replaced by another source"_s);
    m_loaded = false;
    m_hostServesRanges = false;
    m_pendingSeek.reset();
    announceSeekability();
    m_ending = Ending::None;
    if (player->playbackState() != multimedia::PlaybackState::Stopped)
        m_stopRequested = true;

    m_load.emplace();
    const PendingSourceLoad outcome = m_load->outcome;
    m_load->timeout = m_scheduler.singleShot(m_loadTimeout, [this] { abandonLoad(); });
    m_rangeProbe->start(url);
    player->setSource(url);
    co_await outcome.wait();
}

QCoro::Task<void> QtAudioPlayer::resume()
{
    // A broken stream was already reported; replaying its buffered part would only break again.
    if (m_player && !m_disposed && m_ending != Ending::Failed)
        m_player->play();
    co_return;
}

QCoro::Task<void> QtAudioPlayer::pause()
{
    if (m_player && !m_disposed)
        m_player->pause();
    co_return;
}

QCoro::Task<void> QtAudioPlayer::stop()
{
    if (m_load) {
        // Nothing is to play once it has loaded; dropping the source also drops its connection.
        settleLoad(u"stopped before it loaded"_s);
        m_player->setSource(QUrl());
    }
    if (m_player && !m_disposed && m_player->playbackState() != multimedia::PlaybackState::Stopped) {
        m_stopRequested = true;
        m_player->stop();
    }
    co_return;
}

QCoro::Task<void> QtAudioPlayer::seek(Milliseconds position)
{
    if (!isSeekable())
        co_return;
    // The backend says it can seek only a moment after the source loads: the seek waits for that.
    if (m_player->isSeekable())
        m_player->setPosition(position.count());
    else
        m_pendingSeek = position;
}

std::optional<Milliseconds> QtAudioPlayer::currentPosition() const
{
    if (m_disposed || !m_loaded)
        return std::nullopt;
    return Milliseconds(m_player->position());
}

bool QtAudioPlayer::isSeekable() const
{
    return !m_disposed && m_loaded && m_hostServesRanges;
}

QCoro::Task<void> QtAudioPlayer::setVolume(double volume)
{
    m_volume = float(std::clamp(volume, 0.0, 1.0));
    if (m_player && !m_disposed)
        m_player->setVolume(m_volume);
    co_return;
}

void QtAudioPlayer::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_stallWatch.reset();
    m_rangeProbe->cancel();
    settleLoad(u"the audio output was disposed"_s);
    if (m_player)
        m_player->release();
    m_loaded = false;
    Q_EMIT stateChanged(AudioPlayerState::Disposed);
}

void QtAudioPlayer::onMediaStatus(multimedia::MediaStatus status)
{
    switch (status) {
    case multimedia::MediaStatus::Loaded:
        if (m_load) {
            m_load->mediaLoaded = true;
            settleLoadOnceComplete();
        }
        break;
    case multimedia::MediaStatus::Invalid:
        onError(m_player->errorString());
        break;
    case multimedia::MediaStatus::EndOfMedia:
        onEndOfMedia();
        break;
    case multimedia::MediaStatus::Other:
        break;
    }
}

void QtAudioPlayer::onPlaybackState(multimedia::PlaybackState state)
{
    switch (state) {
    case multimedia::PlaybackState::Playing:
        m_stopRequested = false; // a stop asked for earlier is over once it plays again
        if (m_ending == Ending::Completed)
            m_ending = Ending::None; // played again after its end: a new play-through
        watchForStall();
        Q_EMIT stateChanged(AudioPlayerState::Playing);
        break;
    case multimedia::PlaybackState::Paused:
        m_stallWatch.reset();
        Q_EMIT stateChanged(AudioPlayerState::Paused);
        break;
    case multimedia::PlaybackState::Stopped:
        m_stallWatch.reset();
        if (std::exchange(m_stopRequested, false)) {
            Q_EMIT stateChanged(AudioPlayerState::Stopped);
        } else {
            // The backend stops before it says why (end of media, error): decide once it has said it.
            QMetaObject::invokeMethod(this, &QtAudioPlayer::reportUnexplainedStop, Qt::QueuedConnection);
        }
        break;
    }
}

void QtAudioPlayer::reportUnexplainedStop()
{
    // A completion stands for the stop; anything else (a failure, no reason) is a plain stop.
    if (m_disposed || m_ending == Ending::Completed || m_player->playbackState() != multimedia::PlaybackState::Stopped)
        return;
    Q_EMIT stateChanged(AudioPlayerState::Stopped);
}

void QtAudioPlayer::onError(const QString &description)
{
    const QString text = description.isEmpty() ? u"the audio stream cannot be played"_s : description;
    if (text == u"Server does not support seeking."_s) {
        // The host's own answer that it serves no ranges: no seek is tried again on this source.
        m_hostServesRanges = false;
        announceSeekability();
    }
    if (m_load) {
        qCWarning(lcAudio) << "Audio source failed to load:" << withoutAddresses(text);
        settleLoad(text);
    } else if (m_loaded) {
        failStream(text);
    }
}

void QtAudioPlayer::onEndOfMedia()
{
    if (m_ending != Ending::None)
        return;
    if (!reachedEnd()) {
        failStream(u"the audio stream ended before its end"_s);
        return;
    }
    m_ending = Ending::Completed;
    Q_EMIT stateChanged(AudioPlayerState::Completed);
}

// Some backends end a stream whose connection dropped as if it had completed.
bool QtAudioPlayer::reachedEnd() const
{
    const qint64 duration = m_player->duration();
    if (duration <= 0)
        return true; // a stream of unknown length: only an error can tell it broke
    const qint64 tolerance = std::max<qint64>(1000, duration / 100);
    return m_player->position() >= duration - tolerance;
}

void QtAudioPlayer::failStream(const QString &description)
{
    if (m_ending != Ending::None)
        return;
    m_ending = Ending::Failed;
    m_stallWatch.reset();
    qCWarning(lcAudio) << "Audio stream broke:" << withoutAddresses(description);
    Q_EMIT playbackFailed(description);
    // Whatever is still buffered must not play on as if nothing happened.
    if (m_player->playbackState() != multimedia::PlaybackState::Stopped) {
        m_stopRequested = true;
        m_player->stop();
    }
}

void QtAudioPlayer::onRangesAnswered(bool servesRanges)
{
    m_hostServesRanges = servesRanges;
    if (m_load) {
        m_load->rangesAnswered = true;
        settleLoadOnceComplete();
    }
    announceSeekability();
}

void QtAudioPlayer::settleLoadOnceComplete()
{
    if (!m_load->mediaLoaded || !m_load->rangesAnswered)
        return;
    m_loaded = true;
    settleLoad(std::nullopt);
    announceSeekability();
}

void QtAudioPlayer::announceSeekability()
{
    const bool seekable = isSeekable();
    if (seekable == m_announcedSeekable)
        return;
    m_announcedSeekable = seekable;
    Q_EMIT seekableChanged(seekable);
}

void QtAudioPlayer::watchForStall()
{
    if (m_player->playbackState() != multimedia::PlaybackState::Playing || m_ending != Ending::None) {
        m_stallWatch.reset();
        return;
    }
    m_lastProgressMs = m_scheduler.nowMs();
    checkForStallIn(stallBound);
}

// One timer for the whole bound, not one per position event (ten a second while playing): when it
// fires after progress, it waits again for what is left of the bound since that progress.
void QtAudioPlayer::checkForStallIn(Milliseconds delay)
{
    m_stallWatch = m_scheduler.singleShot(delay, [this] {
        const Milliseconds still(m_scheduler.nowMs() - m_lastProgressMs);
        if (still < stallBound)
            checkForStallIn(stallBound - still);
        else if (m_loaded)
            failStream(u"the audio stream made no progress"_s);
    });
}

void QtAudioPlayer::settleLoad(std::optional<QString> failure)
{
    if (!m_load)
        return;
    if (failure)
        m_rangeProbe->cancel();
    PendingSourceLoad outcome = m_load->outcome;
    m_load.reset();
    // The waiter resumes from the event loop, never inside a backend signal it might re-enter.
    QMetaObject::invokeMethod(
        this,
        [outcome, failure]() mutable {
            if (failure)
                outcome.fail(*failure);
            else
                outcome.succeed();
        },
        Qt::QueuedConnection);
}

void QtAudioPlayer::abandonLoad()
{
    qCWarning(lcAudio) << "Audio source did not load in time";
    settleLoad(u"the audio stream did not load in time"_s);
    // Drops the pending connection, so a server that never answers costs nothing more.
    m_player->setSource(QUrl());
}

} // namespace sonovela
