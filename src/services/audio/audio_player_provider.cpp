#include "services/audio/audio_player_provider.h"

#include "core/core_providers.h"
#include "services/audio/qt_audio_player.h"
#include "services/multimedia/multimedia_module.h"

namespace sonovela {

const Provider<AudioPlayer> audioPlayerProvider{
    "audioPlayerProvider", [](Container &container) {
        return std::make_unique<QtAudioPlayer>(container.read(schedulerProvider), container.read(multimediaModuleProvider));
    }};

} // namespace sonovela
