#include "services/player/now_playing.h"

#include "services/player/player_notifier.h"

using namespace Qt::StringLiterals;

namespace sonovela::nowPlaying {

bool isAnonymous(const PlayableItem *item)
{
    return item && item->artist == u"Sesión Anónima"_s;
}

bool isVotable(const PlayerStateDetails &state)
{
    return state.votableSessionId && state.votableSessionId == state.currentSessionId;
}

void togglePlayPause(PlayerNotifier &player)
{
    if (player.state().isPlaying)
        player.pause();
    else
        player.resume();
}

} // namespace sonovela::nowPlaying
