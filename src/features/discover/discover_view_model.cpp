#include "features/discover/discover_view_model.h"

#include "features/discover/discover_items.h"
#include "widgets/row_playback.h"
#include "services/player/player_notifier.h"
#include "services/session_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void DiscoverViewModel::start()
{
    m_player = &container().read(playerProvider);
    connect(m_player, &StateNotifierBase::stateChanged, this, [this] { m_rows.followPlayer(m_player->state()); });
    m_rows.followPlayer(m_player->state());
    m_sessions = container().subscribe(discoverySessionsProvider);
    m_sessions.connect(this, [this] { showSessions(); });
    showSessions();
}

void DiscoverViewModel::showSessions()
{
    const AsyncValue<QList<AnonymizedSession>> &value = m_sessions.value();
    const ListStatus::Value status = ListStatus::of(value);
    const QString errorText = status == ListStatus::Error ? u"Error al cargar sesiones: "_s + value.errorText() : QString();
    // A refetch that is still running shows the rows it will replace; they are rebuilt when it ends.
    if (value.hasData()) {
        QList<SessionRow> rows;
        rows.reserve(value.value()->size());
        for (const AnonymizedSession &session : *value.value())
            rows.append(discoverRow(session));
        m_rows.setRows(std::move(rows));
    } else if (status == ListStatus::Error) {
        m_rows.setRows({});
    }
    if (status == m_status && errorText == m_errorText)
        return;
    m_status = status;
    m_errorText = errorText;
    Q_EMIT listChanged();
}

void DiscoverViewModel::play(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    const QList<PlayableItem> &playlist = m_rows.playlist();
    handlePlayback(container(), playlist[row], row, playlist, this);
}

} // namespace sonovela
