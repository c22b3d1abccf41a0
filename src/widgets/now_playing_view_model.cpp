#include "widgets/now_playing_view_model.h"

#include "services/player/now_playing.h"
#include "services/player/player_notifier.h"

namespace sonovela {

void NowPlayingViewModel::start()
{
    m_player = &container().read(playerProvider);
    connect(m_player, &StateNotifierBase::stateChanged, this, &NowPlayingViewModel::update);
    update();
}

void NowPlayingViewModel::update()
{
    const PlayerStateDetails &state = m_player->state();
    const bool hasSession = state.currentSessionId && state.currentDisplayTitle;
    if (hasSession == m_hasSession)
        return;
    m_hasSession = hasSession;
    Q_EMIT hasSessionChanged();
}

void NowPlayingViewModel::togglePlayPause()
{
    if (m_hasSession)
        nowPlaying::togglePlayPause(*m_player);
}

} // namespace sonovela
