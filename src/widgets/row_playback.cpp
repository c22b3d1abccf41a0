#include "widgets/row_playback.h"

#include "core/core_providers.h"
#include "services/player/now_playing.h"
#include "services/player/playable_item_extras.h"
#include "services/player/player_notifier.h"

using namespace Qt::StringLiterals;

namespace sonovela {

QCoro::Task<void> handlePlayback(Container &container, PlayableItem item, int index, QList<PlayableItem> playlist,
                                 QPointer<const QObject> row)
{
    PlayerNotifier &player = container.read(playerProvider);
    Messenger &messenger = container.read(messengerProvider);
    const std::optional<QString> sessionId = extras::text(item, extras::appSessionId);
    if (sessionId && sessionId == player.state().currentSessionId) {
        nowPlaying::togglePlayPause(player);
        co_return;
    }
    try {
        co_await player.playNewSession(index, std::move(item), std::move(playlist));
    } catch (...) {
        if (row)
            messenger.show(u"Error al reproducir: "_s + describeException(std::current_exception()), Messenger::Kind::Failure);
    }
}

} // namespace sonovela
