#pragma once

#include <QFuture>
#include <QImage>
#include <QString>
#include <QUrl>

#include <memory>

class QObject;

// The boundary to the multimedia module: Qt Multimedia, GStreamer and the sound server's client are
// loaded with the first session played or photo taken, not at every start (multimedia_module.h).
// Interfaces and plain values only, so the app needs neither Qt Multimedia's headers nor its library.
namespace sonovela::multimedia {

// What the audio output tells apart of Qt Multimedia's media status; the rest is Other.
enum class MediaStatus { Loaded, Invalid, EndOfMedia, Other };
enum class PlaybackState { Stopped, Playing, Paused };

// What a player reports, on the thread that made it.
class PlayerEvents {
public:
    virtual void onMediaStatus(MediaStatus status) = 0;
    virtual void onPlaybackState(PlaybackState state) = 0;
    virtual void onError(const QString &description) = 0;
    virtual void onSeekable(bool seekable) = 0;
    virtual void onPosition(qint64 positionMs) = 0;
    virtual void onDuration(qint64 durationMs) = 0;

protected:
    ~PlayerEvents() = default;
};

// One media player with its audio output; plays once and keeps its source loaded at the end.
class Player {
public:
    virtual ~Player() = default;
    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 positionMs) = 0;
    virtual qint64 position() const = 0;
    // Zero while not known.
    virtual qint64 duration() const = 0;
    virtual bool isSeekable() const = 0;
    virtual PlaybackState playbackState() const = 0;
    virtual QString errorString() const = 0;
    virtual void setVolume(float volume) = 0;
    // Stops, drops the source and the output, and reports nothing more.
    virtual void release() = 0;
};

// A still picture, or why there is none.
struct StillOutcome {
    QImage image;
    QString failure;
};

// One capture: starts the camera, takes a picture as soon as it is ready and stops the camera.
class StillCapture {
public:
    virtual ~StillCapture() = default;
    virtual QFuture<StillOutcome> start() = 0;
    // Ends the capture with this failure unless it has already ended.
    virtual void giveUp(const QString &failure) = 0;
};

class Backends {
public:
    // The player's Qt objects are children of owner; its events stop when owner goes.
    virtual std::unique_ptr<Player> makePlayer(PlayerEvents &events, QObject &owner) = 0;
    virtual bool hasCamera() = 0;
    // Null when the machine has no camera.
    virtual std::shared_ptr<StillCapture> makeStillCapture() = 0;

protected:
    ~Backends() = default;
};

// The module's one exported function, looked up by this name.
inline constexpr char entryPointName[] = "sonovela_multimedia_backends";
using EntryPoint = Backends &(*)();

} // namespace sonovela::multimedia
