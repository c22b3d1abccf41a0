#pragma once

#include "core/container.h"
#include "services/audio/audio_player.h"

namespace sonovela {

// The player controller's direct output; tests replace it with a fake.
extern const Provider<AudioPlayer> audioPlayerProvider;

} // namespace sonovela
