#pragma once

#include "core/scheduler.h"

namespace sonovela::listening {

// Listened time grows by one tick while a Discover session plays.
inline constexpr Milliseconds tick = std::chrono::seconds(1);
// How often the position is saved.
inline constexpr Milliseconds progressSavePeriod = std::chrono::seconds(15);
// The least listening, when the player stops, that counts as a started session.
inline constexpr Milliseconds startedThreshold = std::chrono::seconds(15);
// Listening that makes a session votable: 20 minutes.
inline constexpr Milliseconds votableThreshold = std::chrono::seconds(1200);

} // namespace sonovela::listening
