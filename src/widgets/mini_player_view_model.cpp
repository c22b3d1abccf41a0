#include "widgets/mini_player_view_model.h"

#include "core/core_providers.h"
#include "core/logging_categories.h"
#include "services/player/now_playing.h"
#include "services/player/player_notifier.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void MiniPlayerViewModel::start()
{
    m_player = &container().read(playerProvider);
    connect(m_player, &StateNotifierBase::stateChanged, this, &MiniPlayerViewModel::update);
    update();
}

void MiniPlayerViewModel::update()
{
    const PlayerStateDetails &state = m_player->state();
    const PlayableItem *item = state.currentItem();
    const bool anonymous = nowPlaying::isAnonymous(item);
    View next;
    next.votable = nowPlaying::isVotable(state);
    if (anonymous && !next.votable)
        next.leading = Leading::QuestionMark;
    else if (!item || !item->artUri)
        next.leading = next.votable ? Leading::OutlinedStar : Leading::MusicNote;
    else {
        next.leading = Leading::Picture;
        next.artUrl = *item->artUri;
    }
    next.title = state.currentDisplayTitle.value_or(QString());
    if (state.isReconnecting)
        next.secondLine = u"Reconectando..."_s;
    else if (next.votable)
        next.secondLine = u"¡Vota ahora!"_s;
    else if (item && !anonymous)
        next.secondLine = item->artist.value_or(QString());
    next.isPlaying = nowPlaying::isPlayingOrReconnecting(state);
    next.isLoading = state.isLoading;
    next.votableSessionId = next.votable ? *state.votableSessionId : QString();
    if (next == m_view)
        return;
    m_view = std::move(next);
    Q_EMIT viewChanged();
}

void MiniPlayerViewModel::togglePlayPause()
{
    nowPlaying::togglePlayPause(*m_player);
}

void MiniPlayerViewModel::stopPlayback()
{
    m_player->stop();
}

void MiniPlayerViewModel::openFullPlayer()
{
    container().read(navigatorProvider).push(u"FullPlayerScreen"_s);
}

void MiniPlayerViewModel::reportArtFailure() const
{
    qCDebug(lcPictures).noquote() << u"Error cargando artUri en MiniPlayer: "_s + m_view.artUrl.toString();
}

} // namespace sonovela
