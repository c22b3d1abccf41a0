#include "services/audio/audio_handler.h"

#include "services/audio/dummy_audio_handler.h"

namespace sonovela {

QCoro::Task<void> AudioHandler::updateMediaItem(PlayableItem item)
{
    Q_UNUSED(item);
    co_return;
}

void AudioHandler::publishPlaybackState(MediaPlaybackState state)
{
    m_playbackState = std::move(state);
    Q_EMIT playbackStateChanged(m_playbackState);
}

void AudioHandler::publishCurrentItem(std::optional<PlayableItem> item)
{
    m_currentItem = std::move(item);
    Q_EMIT currentItemChanged(m_currentItem);
}

const Provider<AudioHandler> audioHandlerProvider{"audioHandlerProvider",
                                                  [](Container &) { return std::make_unique<DummyAudioHandler>(); }};

} // namespace sonovela
