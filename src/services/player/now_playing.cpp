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

QString djLine(const PlayerStateDetails &state)
{
    const PlayableItem *item = state.currentItem();
    return item && item->artist ? *item->artist : u"Artista desconocido"_s;
}

bool canGoBack(const PlayerStateDetails &state)
{
    const PlayableItem *item = state.currentItem();
    return item && !isAnonymous(item) && *state.currentIndex > 0;
}

bool canGoForward(const PlayerStateDetails &state)
{
    const PlayableItem *item = state.currentItem();
    if (!item)
        return false;
    const qsizetype length = state.currentPlaylist.size();
    return isAnonymous(item) ? length > 1 : *state.currentIndex < length - 1;
}

std::optional<Milliseconds> knownDuration(const PlayerStateDetails &state)
{
    if (state.duration && state.duration->count() > 0)
        return state.duration;
    return std::nullopt;
}

bool canSeek(const PlayerStateDetails &state)
{
    return state.canSeek && knownDuration(state);
}

bool isPlayingOrReconnecting(const PlayerStateDetails &state)
{
    return state.isPlaying || state.isReconnecting;
}

void togglePlayPause(PlayerNotifier &player)
{
    if (isPlayingOrReconnecting(player.state()))
        player.pause();
    else
        player.resume();
}

void skipBack(PlayerNotifier &player)
{
    if (canGoBack(player.state()))
        player.skipToPrevious();
}

void skipForward(PlayerNotifier &player)
{
    if (canGoForward(player.state()))
        player.skipToNext();
}

void seekBy(PlayerNotifier &player, Milliseconds offset)
{
    const PlayerStateDetails &state = player.state();
    if (canSeek(state))
        player.seek(std::clamp(state.position + offset, Milliseconds(0), *state.duration));
}

} // namespace sonovela::nowPlaying
