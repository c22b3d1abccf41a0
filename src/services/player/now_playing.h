#pragma once

#include "services/player/player_state.h"

namespace sonovela {

class PlayerNotifier;

// Facts about the player's current item that both players show.
namespace nowPlaying {

// Whether the item is still the anonymous one of a list (its DJ line is "Sesión Anónima").
bool isAnonymous(const PlayableItem *item);
// Whether the current session may be rated now.
bool isVotable(const PlayerStateDetails &state);
// Pauses while playing, else resumes; not awaited, the state follows the output's events.
void togglePlayPause(PlayerNotifier &player);

} // namespace nowPlaying

} // namespace sonovela
