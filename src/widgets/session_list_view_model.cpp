#include "widgets/session_list_view_model.h"

#include "core/core_providers.h"
#include "services/player/player_notifier.h"
#include "widgets/row_playback.h"

namespace sonovela {

void SessionListViewModel::followPlayer()
{
    m_player = &container().read(playerProvider);
    connect(m_player, &StateNotifierBase::stateChanged, this, [this] { rowModel().followPlayer(m_player->state()); });
    rowModel().followPlayer(m_player->state());
}

void SessionListViewModel::setListState(ListStatus::Value status, QString errorText)
{
    if (status == m_status && errorText == m_errorText)
        return;
    m_status = status;
    m_errorText = std::move(errorText);
    Q_EMIT listChanged();
}

void SessionListViewModel::play(int row)
{
    if (row < 0 || row >= rowModel().rowCount())
        return;
    const QList<PlayableItem> &playlist = rowModel().playlist();
    handlePlayback(container(), playlist[row], row, playlist, this);
}

void SessionListViewModel::retry()
{
    if (m_refetch)
        m_refetch();
}

} // namespace sonovela
