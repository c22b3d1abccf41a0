#pragma once

#include "core/container.h"
#include "services/audio/playable_item.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

namespace sonovela {

// Processing phase of an audio output, in this order.
enum class PlaybackPhase { idle, loading, buffering, ready, completed, error };

struct MediaControl {
    enum class Action { Play, Pause, Stop };
    Action action;
    QString label;
    bool operator==(const MediaControl &) const = default;
};

// What a media-session handler publishes about its playback.
struct MediaPlaybackState {
    bool playing = false;
    PlaybackPhase phase = PlaybackPhase::idle;
    Milliseconds position{0};
    Milliseconds bufferedPosition{0};
    QList<MediaControl> controls;
    bool operator==(const MediaPlaybackState &) const = default;
};

// A media-session handler: publishes a playback state and a current item, takes transport commands.
class AudioHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const MediaPlaybackState &playbackState() const { return m_playbackState; }
    const std::optional<PlayableItem> &currentItem() const { return m_currentItem; }

    virtual QCoro::Task<void> play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> seek(Milliseconds position) = 0;
    // Replaces the published item; the handlers of this app keep this default, which does nothing.
    virtual QCoro::Task<void> updateMediaItem(PlayableItem item);

Q_SIGNALS:
    void playbackStateChanged(const sonovela::MediaPlaybackState &state);
    void currentItemChanged(const std::optional<sonovela::PlayableItem> &item);

protected:
    void publishPlaybackState(MediaPlaybackState state);
    void publishCurrentItem(std::optional<PlayableItem> item);

private:
    MediaPlaybackState m_playbackState;
    std::optional<PlayableItem> m_currentItem;
};

extern const Provider<AudioHandler> audioHandlerProvider;

} // namespace sonovela
