#pragma once

#include "services/audio/audio_handler.h"

#include <memory>

namespace sonovela {

class AudioPlayer;

// A media-session handler that plays through a player of its own; the item's id is its stream URL.
class MyAudioHandler final : public AudioHandler {
    Q_OBJECT
public:
    explicit MyAudioHandler(std::unique_ptr<AudioPlayer> player);
    ~MyAudioHandler() override;

    // A source that cannot be set stops the handler instead of failing the caller.
    QCoro::Task<void> loadAndPlayItem(PlayableItem item);
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(Milliseconds position) override;
    QCoro::Task<void> setVolume(double volume);

private:
    void publishPhase(bool playing, PlaybackPhase phase);

    std::unique_ptr<AudioPlayer> m_player;
};

} // namespace sonovela
