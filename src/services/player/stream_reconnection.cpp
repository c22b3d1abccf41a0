// Reconnection of PlayerNotifier: a stream that broke while playing is loaded again, from a fresh
// address, at the position where it broke, before the session is given up.
#include "services/player/player_notifier.h"

#include "services/audio/audio_player.h"
#include "services/audio/stream_address.h"
#include "services/session_service.h"

#include <QPointer>

#include <array>

using namespace std::chrono_literals;

namespace sonovela {

namespace {

// The pauses before each attempt; the last one repeats until the time allowed runs out.
constexpr std::array reconnectionPauses{1s, 2s, 4s, 8s, 16s, 30s};
// Before the position is moved in a stream that has just loaded, as at a start.
constexpr Milliseconds seekSettleDelay = 200ms;
// Played on this long after a reconnection, the stream counts as recovered.
constexpr Milliseconds recoveredAfter = 1s;

Milliseconds pauseBefore(int attempt)
{
    return reconnectionPauses[std::min<size_t>(size_t(attempt), reconnectionPauses.size() - 1)];
}

} // namespace

QCoro::Task<void> PlayerNotifier::reconnectStream(FirstAttempt first)
{
    QPointer<PlayerNotifier> self(this);
    const int reconnection = ++m_reconnection;
    const Milliseconds resumeAt = state().position;
    if (!m_reconnectionDeadlineMs)
        m_reconnectionDeadlineMs = m_scheduler.nowMs() + reconnectionBound.count();
    publish({.isPlaying = false, .isLoading = false, .isReconnecting = true});

    for (int attempt = 0;; ++attempt) {
        const Milliseconds left(*m_reconnectionDeadlineMs - m_scheduler.nowMs());
        if (left <= 0ms)
            break;
        const Milliseconds pause = attempt == 0 && first == FirstAttempt::AtOnce ? 0ms : pauseBefore(attempt);
        co_await m_scheduler.sleep(std::min(pause, left));
        if (!self || reconnection != m_reconnection)
            co_return;
        if (co_await reloadStream(resumeAt, reconnection))
            co_return;
        if (!self || reconnection != m_reconnection)
            co_return;
    }

    // Given up: the broken-stream rule, with the position where it broke saved by the stop.
    m_reconnectionDeadlineMs.reset();
    publish({.isReconnecting = false});
    co_await skipToNext();
}

QCoro::Task<bool> PlayerNotifier::reloadStream(Milliseconds resumeAt, int reconnection)
{
    QPointer<PlayerNotifier> self(this);
    const auto cancelled = [&] { return !self || reconnection != m_reconnection; };

    // A fresh address, since the old one may have expired; while the server is down too, the old one.
    try {
        const std::optional<QString> fresh = co_await m_sessionService.getStreamUrl(m_driveFileId);
        if (!cancelled() && fresh && isStreamAddress(QUrl(*fresh)))
            m_streamUrl = QUrl(*fresh);
    } catch (...) {
    }
    if (cancelled())
        co_return true;

    m_reloadFailed = false;
    try {
        co_await m_audioPlayer.setSourceUrl(m_streamUrl);
        if (cancelled())
            co_return true;
        publish({.canSeek = m_audioPlayer.isSeekable()});
        const bool seeks = resumeAt > 0ms && m_audioPlayer.isSeekable();
        if (seeks) {
            co_await m_scheduler.sleep(seekSettleDelay);
            if (cancelled())
                co_return true;
            co_await m_audioPlayer.seek(resumeAt);
        }
        if (cancelled())
            co_return true;
        m_streamBroken = false;
        co_await m_audioPlayer.resume();
        if (cancelled())
            co_return true;
        if (m_reloadFailed) {
            m_streamBroken = true;
            co_return false;
        }
        m_reconnectedFrom = seeks ? resumeAt : 0ms;
    } catch (const AudioSourceError &) {
        co_return cancelled();
    }
    publish({.isReconnecting = false});
    co_return true;
}

void PlayerNotifier::cancelReconnection()
{
    ++m_reconnection;
    m_reconnectionDeadlineMs.reset();
    m_reconnectedFrom.reset();
}

void PlayerNotifier::noteProgressAfterReconnection(Milliseconds position)
{
    if (m_reconnectedFrom && position >= *m_reconnectedFrom + recoveredAfter) {
        m_reconnectedFrom.reset();
        m_reconnectionDeadlineMs.reset();
    }
}

} // namespace sonovela
