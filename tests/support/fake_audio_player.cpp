#include "fake_audio_player.h"

using namespace Qt::StringLiterals;

namespace sonovela::testing {

QCoro::Task<void> FakeAudioPlayer::setSourceUrl(QUrl url)
{
    m_calls.append(u"setSourceUrl "_s + url.toString());
    m_sources.append(url);
    // A newer source replaces a held one, as in the real output.
    if (m_pendingSource)
        failPendingSource(u"replaced by another source"_s);

    PendingSourceLoad load;
    switch (m_sourceOutcome) {
    case SourceOutcome::Succeed:
        load.succeed();
        break;
    case SourceOutcome::Fail:
        load.fail(m_sourceFailure);
        break;
    case SourceOutcome::Hold:
        m_pendingSource = load;
        break;
    }
    co_await load.wait();
    m_position = Milliseconds(0);
}

void FakeAudioPlayer::setSeekable(bool seekable)
{
    if (std::exchange(m_seekable, seekable) != seekable)
        Q_EMIT seekableChanged(seekable);
}

QCoro::Task<void> FakeAudioPlayer::resume()
{
    m_calls.append(u"resume"_s);
    ++m_resumeCount;
    if (m_resumeFailure)
        throw AudioSourceError(m_resumeFailure->toStdString());
    echo(AudioPlayerState::Playing);
    co_return;
}

QCoro::Task<void> FakeAudioPlayer::pause()
{
    m_calls.append(u"pause"_s);
    ++m_pauseCount;
    echo(AudioPlayerState::Paused);
    co_return;
}

QCoro::Task<void> FakeAudioPlayer::stop()
{
    m_calls.append(u"stop"_s);
    ++m_stopCount;
    if (m_pendingSource)
        failPendingSource(u"stopped before it loaded"_s);
    echo(AudioPlayerState::Stopped);
    co_return;
}

QCoro::Task<void> FakeAudioPlayer::seek(Milliseconds position)
{
    m_calls.append(u"seek %1"_s.arg(position.count()));
    m_seeks.append(position);
    if (m_seekFailure)
        throw AudioSourceError(m_seekFailure->toStdString());
    m_position = position;
    co_return;
}

QCoro::Task<void> FakeAudioPlayer::setVolume(double volume)
{
    m_calls.append(u"setVolume %1"_s.arg(volume));
    m_volumes.append(volume);
    co_return;
}

void FakeAudioPlayer::dispose()
{
    m_calls.append(u"dispose"_s);
    m_disposed = true;
    Q_EMIT stateChanged(AudioPlayerState::Disposed);
}

void FakeAudioPlayer::setSourceOutcome(SourceOutcome outcome, const QString &failure)
{
    m_sourceOutcome = outcome;
    m_sourceFailure = failure;
}

void FakeAudioPlayer::completePendingSource()
{
    Q_ASSERT(m_pendingSource);
    std::exchange(m_pendingSource, std::nullopt)->succeed();
}

void FakeAudioPlayer::failPendingSource(const QString &reason)
{
    Q_ASSERT(m_pendingSource);
    std::exchange(m_pendingSource, std::nullopt)->fail(reason);
}

void FakeAudioPlayer::emitPosition(Milliseconds position)
{
    m_position = position;
    Q_EMIT positionChanged(position);
}

void FakeAudioPlayer::echo(AudioPlayerState state)
{
    if (m_echoesTransport)
        Q_EMIT stateChanged(state);
}

} // namespace sonovela::testing
