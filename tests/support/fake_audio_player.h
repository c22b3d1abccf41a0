#pragma once

#include "services/audio/audio_player.h"
#include "services/audio/pending_source_load.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace sonovela::testing {

// A scriptable audio output: records every call and emits only the events a test asks for
// (unless echoesTransport is on). Nothing runs on time: there is no audio.
class FakeAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    // How setSourceUrl answers: at once, by throwing AudioSourceError, or when the test says so (a
    // stop or a newer source fails a held one, as in the real output).
    enum class SourceOutcome { Succeed, Fail, Hold };

    using AudioPlayer::AudioPlayer;

    QCoro::Task<void> setSourceUrl(QUrl url) override;
    QCoro::Task<void> resume() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(Milliseconds position) override;
    std::optional<Milliseconds> currentPosition() const override { return m_position; }
    bool isSeekable() const override { return m_seekable; }
    QCoro::Task<void> setVolume(double volume) override;
    void dispose() override;

    // Scripting.
    void setSourceOutcome(SourceOutcome outcome, const QString &failure = QStringLiteral("source failed"));
    bool hasPendingSource() const { return m_pendingSource.has_value(); }
    // Settles the held setSourceUrl; its caller resumes inside this call.
    void completePendingSource();
    void failPendingSource(const QString &reason);
    // A failure text makes resume or seek throw AudioSourceError; none makes it succeed again.
    void setResumeFailure(std::optional<QString> failure) { m_resumeFailure = std::move(failure); }
    void setSeekFailure(std::optional<QString> failure) { m_seekFailure = std::move(failure); }
    // Known (zero) once a source loads; emitPosition also moves it.
    void setCurrentPosition(std::optional<Milliseconds> position) { m_position = position; }
    // Seekable unless a test says otherwise; a change is announced as the real output does.
    void setSeekable(bool seekable);
    // When on, resume, pause and stop emit playing, paused and stopped at once, like a real output.
    void setEchoesTransport(bool echoes) { m_echoesTransport = echoes; }

    void emitState(AudioPlayerState state) { Q_EMIT stateChanged(state); }
    void emitPosition(Milliseconds position);
    void emitDuration(Milliseconds duration) { Q_EMIT durationChanged(duration); }
    void emitPlaybackFailed(const QString &description) { Q_EMIT playbackFailed(description); }

    // Records.
    const QList<QUrl> &sources() const { return m_sources; }
    int resumeCount() const { return m_resumeCount; }
    int pauseCount() const { return m_pauseCount; }
    int stopCount() const { return m_stopCount; }
    const QList<Milliseconds> &seeks() const { return m_seeks; }
    const QList<double> &volumes() const { return m_volumes; }
    bool isDisposed() const { return m_disposed; }
    // Every call in order: "setSourceUrl <url>", "resume", "pause", "stop", "seek <ms>", "setVolume <v>", "dispose".
    const QStringList &calls() const { return m_calls; }

private:
    void echo(AudioPlayerState state);

    SourceOutcome m_sourceOutcome = SourceOutcome::Succeed;
    QString m_sourceFailure;
    std::optional<PendingSourceLoad> m_pendingSource;
    std::optional<QString> m_resumeFailure;
    std::optional<QString> m_seekFailure;
    std::optional<Milliseconds> m_position;
    bool m_echoesTransport = false;
    bool m_seekable = true;

    QList<QUrl> m_sources;
    int m_resumeCount = 0;
    int m_pauseCount = 0;
    int m_stopCount = 0;
    QList<Milliseconds> m_seeks;
    QList<double> m_volumes;
    bool m_disposed = false;
    QStringList m_calls;
};

} // namespace sonovela::testing
