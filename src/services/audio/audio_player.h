#pragma once

#include "core/scheduler.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <optional>

namespace sonovela {

enum class AudioPlayerState { Stopped, Playing, Paused, Completed, Disposed };

// A streaming audio output. Production wraps Qt Multimedia; tests use a scriptable fake.
// A source that ends or is stopped stays loaded: it is neither looped nor released.
// The end of a source is one completed state (no stopped before it), and only when its audio
// really reached its end; a stream that breaks emits playbackFailed instead and stays broken:
// resume does nothing until a new source is set.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Completes once the media is loaded; throws AudioSourceError when it fails, does not load
    // in time, is replaced by a newer call or is stopped first. Only http and https URLs are accepted.
    virtual QCoro::Task<void> setSourceUrl(QUrl url) = 0;
    virtual QCoro::Task<void> resume() = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> seek(Milliseconds position) = 0;
    // Unknown while nothing is loaded.
    virtual std::optional<Milliseconds> currentPosition() const = 0;
    // Whether the loaded source can be moved within; false while nothing is loaded. While it is
    // false, seek does nothing.
    virtual bool isSeekable() const = 0;
    // 0.0 to 1.0.
    virtual QCoro::Task<void> setVolume(double volume) = 0;
    // Releases the output; a disposed event follows and the player is unusable afterwards.
    virtual void dispose() = 0;

Q_SIGNALS:
    void stateChanged(sonovela::AudioPlayerState state);
    void positionChanged(sonovela::Milliseconds position);
    // Only once the duration is known.
    void durationChanged(sonovela::Milliseconds duration);
    // The loaded source broke while playing (for example the connection dropped, or played on
    // for a while without progress). It is not a completion.
    void playbackFailed(const QString &description);
    void seekableChanged(bool seekable);
};

class AudioSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace sonovela
