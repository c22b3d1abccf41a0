// The multimedia module: Qt Multimedia's player and camera behind the interfaces of
// multimedia_backends.h. Built as a library of its own, loaded by the app on first use.
#include "services/multimedia/audio_sink_buffering.h"
#include "services/multimedia/multimedia_backends.h"

#include <QAudioOutput>
#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPromise>
#include <QVideoFrame>

using namespace Qt::StringLiterals;

namespace sonovela::multimedia {

namespace {

PlaybackState playbackStateOf(QMediaPlayer::PlaybackState state)
{
    switch (state) {
    case QMediaPlayer::PlayingState:
        return PlaybackState::Playing;
    case QMediaPlayer::PausedState:
        return PlaybackState::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return PlaybackState::Stopped;
}

class QtPlayer final : public Player {
public:
    QtPlayer(PlayerEvents &events, QObject &owner)
        : m_owner(&owner), m_player(new QMediaPlayer(&owner)), m_output(new QAudioOutput(&owner))
    {
        lengthenAudioSinkBuffers();
        m_player->setAudioOutput(m_output);
        m_player->setLoops(1);

        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, &owner, [&events](QMediaPlayer::MediaStatus status) {
            switch (status) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferedMedia:
                events.onMediaStatus(MediaStatus::Loaded);
                break;
            case QMediaPlayer::InvalidMedia:
                events.onMediaStatus(MediaStatus::Invalid);
                break;
            case QMediaPlayer::EndOfMedia:
                events.onMediaStatus(MediaStatus::EndOfMedia);
                break;
            default:
                events.onMediaStatus(MediaStatus::Other);
                break;
            }
        });
        QObject::connect(m_player, &QMediaPlayer::playbackStateChanged, &owner,
                         [&events](QMediaPlayer::PlaybackState state) { events.onPlaybackState(playbackStateOf(state)); });
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, &owner,
                         [&events](QMediaPlayer::Error error, const QString &description) {
                             if (error != QMediaPlayer::NoError)
                                 events.onError(description);
                         });
        QObject::connect(m_player, &QMediaPlayer::seekableChanged, &owner,
                         [&events](bool seekable) { events.onSeekable(seekable); });
        QObject::connect(m_player, &QMediaPlayer::positionChanged, &owner,
                         [&events](qint64 position) { events.onPosition(position); });
        QObject::connect(m_player, &QMediaPlayer::durationChanged, &owner,
                         [&events](qint64 duration) { events.onDuration(duration); });
    }

    void setSource(const QUrl &url) override { m_player->setSource(url); }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    void setPosition(qint64 positionMs) override { m_player->setPosition(positionMs); }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    bool isSeekable() const override { return m_player->isSeekable(); }
    PlaybackState playbackState() const override { return playbackStateOf(m_player->playbackState()); }
    QString errorString() const override { return m_player->errorString(); }
    void setVolume(float volume) override { m_output->setVolume(volume); }

    void release() override
    {
        QObject::disconnect(m_player, nullptr, m_owner, nullptr);
        m_player->stop();
        m_player->setSource(QUrl());
        m_player->setAudioOutput(nullptr);
    }

private:
    QObject *m_owner;
    // Both children of the owner, like everything else of the audio output.
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
};

class QtStillCapture final : public QObject, public StillCapture {
public:
    explicit QtStillCapture(const QCameraDevice &device) : m_camera(device)
    {
        m_session.setCamera(&m_camera);
        m_session.setImageCapture(&m_capture);
        connect(&m_capture, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
            if (ready && !m_requested) {
                m_requested = true;
                m_capture.capture();
            }
        });
        connect(&m_capture, &QImageCapture::imageAvailable, this, [this](int, const QVideoFrame &frame) {
            finish({frame.toImage(), {}});
        });
        connect(&m_capture, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString &text) {
            finish({{}, u"la cámara no pudo tomar la foto (%1)."_s.arg(text)});
        });
        connect(&m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
            finish({{}, u"no se pudo usar la cámara (%1)."_s.arg(text)});
        });
        m_promise.start();
    }

    QFuture<StillOutcome> start() override
    {
        m_camera.start();
        return m_promise.future();
    }

    void giveUp(const QString &failure) override { finish({{}, failure}); }

private:
    void finish(StillOutcome outcome)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_camera.stop();
        m_promise.addResult(std::move(outcome));
        m_promise.finish();
    }

    QCamera m_camera;
    QImageCapture m_capture;
    QMediaCaptureSession m_session;
    QPromise<StillOutcome> m_promise;
    bool m_requested = false;
    bool m_finished = false;
};

class QtBackends final : public Backends {
public:
    std::unique_ptr<Player> makePlayer(PlayerEvents &events, QObject &owner) override
    {
        return std::make_unique<QtPlayer>(events, owner);
    }

    bool hasCamera() override { return !QMediaDevices::videoInputs().isEmpty(); }

    std::shared_ptr<StillCapture> makeStillCapture() override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return nullptr;
        return std::make_shared<QtStillCapture>(device);
    }
};

} // namespace

} // namespace sonovela::multimedia

extern "C" Q_DECL_EXPORT sonovela::multimedia::Backends &sonovela_multimedia_backends()
{
    static sonovela::multimedia::QtBackends backends;
    return backends;
}
