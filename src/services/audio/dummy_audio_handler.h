#pragma once

#include "services/audio/audio_handler.h"

namespace sonovela {

// A media-session handler that produces no sound: it only publishes what it was told.
class DummyAudioHandler final : public AudioHandler {
    Q_OBJECT
public:
    using AudioHandler::AudioHandler;

    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(Milliseconds position) override;
};

} // namespace sonovela
