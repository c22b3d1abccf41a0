#include "services/audio/dummy_audio_handler.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

const MediaControl playControl{MediaControl::Action::Play, u"Play"_s};
const MediaControl pauseControl{MediaControl::Action::Pause, u"Pause"_s};
const MediaControl stopControl{MediaControl::Action::Stop, u"Stop"_s};

} // namespace

QCoro::Task<void> DummyAudioHandler::play()
{
    MediaPlaybackState state = playbackState();
    state.playing = true;
    state.phase = PlaybackPhase::ready;
    state.controls = {pauseControl, stopControl};
    publishPlaybackState(std::move(state));
    co_return;
}

QCoro::Task<void> DummyAudioHandler::pause()
{
    MediaPlaybackState state = playbackState();
    state.playing = false;
    state.phase = PlaybackPhase::ready;
    state.controls = {playControl, stopControl};
    publishPlaybackState(std::move(state));
    co_return;
}

QCoro::Task<void> DummyAudioHandler::stop()
{
    MediaPlaybackState state = playbackState();
    state.playing = false;
    state.phase = PlaybackPhase::idle;
    state.controls = {};
    publishPlaybackState(std::move(state));
    publishCurrentItem(std::nullopt);
    co_return;
}

QCoro::Task<void> DummyAudioHandler::seek(Milliseconds position)
{
    MediaPlaybackState state = playbackState();
    state.position = position;
    publishPlaybackState(std::move(state));
    co_return;
}

} // namespace sonovela
