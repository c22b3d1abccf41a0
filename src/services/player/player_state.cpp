#include "services/player/player_state.h"

namespace sonovela {

namespace {

template<typename T>
void keepUnlessGiven(T &field, const std::optional<T> &given)
{
    if (given)
        field = *given;
}

template<typename T>
void keepUnlessGiven(std::optional<T> &field, const std::optional<T> &given)
{
    if (given)
        field = given;
}

} // namespace

PlayerStateDetails PlayerStateDetails::copyWith(const PlayerStateChanges &changes) const
{
    PlayerStateDetails next = *this;
    keepUnlessGiven(next.isPlaying, changes.isPlaying);
    keepUnlessGiven(next.isLoading, changes.isLoading);
    keepUnlessGiven(next.position, changes.position);
    keepUnlessGiven(next.bufferedPosition, changes.bufferedPosition);
    keepUnlessGiven(next.duration, changes.duration);
    keepUnlessGiven(next.currentSessionId, changes.currentSessionId);
    keepUnlessGiven(next.currentDisplayTitle, changes.currentDisplayTitle);
    keepUnlessGiven(next.processingState, changes.processingState);
    keepUnlessGiven(next.currentSessionListenedDuration, changes.currentSessionListenedDuration);
    keepUnlessGiven(next.currentPlaylist, changes.currentPlaylist);
    keepUnlessGiven(next.loopMode, changes.loopMode);
    keepUnlessGiven(next.canSeek, changes.canSeek);
    keepUnlessGiven(next.isReconnecting, changes.isReconnecting);
    if (changes.resetCurrentIndex)
        next.currentIndex.reset();
    else
        keepUnlessGiven(next.currentIndex, changes.currentIndex);
    if (changes.clearVotableSession)
        next.votableSessionId.reset();
    else
        keepUnlessGiven(next.votableSessionId, changes.votableSessionId);
    return next;
}

const PlayableItem *PlayerStateDetails::currentItem() const
{
    if (!currentIndex || currentPlaylist.isEmpty() || *currentIndex < 0 || *currentIndex >= currentPlaylist.size())
        return nullptr;
    return &currentPlaylist[*currentIndex];
}

} // namespace sonovela
