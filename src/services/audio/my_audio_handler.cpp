#include "services/audio/my_audio_handler.h"

#include "services/audio/audio_player.h"

#include <QPointer>

namespace sonovela {

MyAudioHandler::MyAudioHandler(std::unique_ptr<AudioPlayer> player) : m_player(std::move(player))
{
    connect(m_player.get(), &AudioPlayer::stateChanged, this, [this](AudioPlayerState state) {
        switch (state) {
        case AudioPlayerState::Playing:
            publishPhase(true, PlaybackPhase::ready);
            break;
        case AudioPlayerState::Paused:
            publishPhase(false, PlaybackPhase::ready);
            break;
        case AudioPlayerState::Completed:
            publishPhase(false, PlaybackPhase::completed);
            break;
        case AudioPlayerState::Stopped:
        case AudioPlayerState::Disposed:
            publishPhase(false, PlaybackPhase::idle);
            break;
        }
    });
    connect(m_player.get(), &AudioPlayer::playbackFailed, this, [this] { publishPhase(false, PlaybackPhase::error); });
    connect(m_player.get(), &AudioPlayer::positionChanged, this, [this](Milliseconds position) {
        MediaPlaybackState next = playbackState();
        next.position = position;
        publishPlaybackState(std::move(next));
    });
}

MyAudioHandler::~MyAudioHandler() = default;

void MyAudioHandler::publishPhase(bool playing, PlaybackPhase phase)
{
    MediaPlaybackState next = playbackState();
    next.playing = playing;
    next.phase = phase;
    publishPlaybackState(std::move(next));
}

QCoro::Task<void> MyAudioHandler::loadAndPlayItem(PlayableItem item)
{
    QPointer<MyAudioHandler> self(this);
    publishCurrentItem(item);
    bool loaded = false;
    try {
        co_await m_player->setSourceUrl(QUrl(item.id));
        loaded = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (loaded)
        m_player->resume(); // started, not awaited
    else
        co_await stop();
}

QCoro::Task<void> MyAudioHandler::play()
{
    co_await m_player->resume();
}

QCoro::Task<void> MyAudioHandler::pause()
{
    co_await m_player->pause();
}

QCoro::Task<void> MyAudioHandler::stop()
{
    QPointer<MyAudioHandler> self(this);
    co_await m_player->stop();
    if (self)
        publishCurrentItem(std::nullopt);
}

QCoro::Task<void> MyAudioHandler::seek(Milliseconds position)
{
    co_await m_player->seek(position);
}

QCoro::Task<void> MyAudioHandler::setVolume(double volume)
{
    co_await m_player->setVolume(volume);
}

} // namespace sonovela
