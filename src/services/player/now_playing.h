#pragma once

#include "services/player/player_state.h"

namespace sonovela {

class PlayerNotifier;

// Facts about the player's current item that the players and the desktop's media controls share,
// and the transport calls they all make through the same rules.
namespace nowPlaying {

// Whether the item is still the anonymous one of a list (its DJ line is "Sesión Anónima").
bool isAnonymous(const PlayableItem *item);
// Whether the current session may be rated now.
bool isVotable(const PlayerStateDetails &state);
// The DJ line the full player shows: the item's artist, or "Artista desconocido".
QString djLine(const PlayerStateDetails &state);
// The full player's enabled rules for its back and forward buttons: no going back in an anonymous
// session; an anonymous session may always move on to another one of a longer list.
bool canGoBack(const PlayerStateDetails &state);
bool canGoForward(const PlayerStateDetails &state);
// The length of the current audio when it is known (above zero).
std::optional<Milliseconds> knownDuration(const PlayerStateDetails &state);
// Whether the current audio can be moved within: its length is known and its stream can seek.
bool canSeek(const PlayerStateDetails &state);
// Playing, or about to play on once its broken stream is loaded again: a pause is what the
// transport offers then.
bool isPlayingOrReconnecting(const PlayerStateDetails &state);

// Pauses while playing or reconnecting, else resumes; not awaited, the state follows the output's events.
void togglePlayPause(PlayerNotifier &player);
// Skip only while the rules above allow it; not awaited.
void skipBack(PlayerNotifier &player);
void skipForward(PlayerNotifier &player);
// Jumps by `offset` from the current position, kept within the audio; nothing unless it can seek.
void seekBy(PlayerNotifier &player, Milliseconds offset);

} // namespace nowPlaying

} // namespace sonovela
