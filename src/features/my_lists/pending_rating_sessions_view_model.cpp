#include "features/my_lists/pending_rating_sessions_view_model.h"

#include "features/my_lists/my_lists_items.h"
#include "services/session_queries.h"
#include "widgets/row_playback.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void PendingRatingSessionsViewModel::start()
{
    watchList(pendingRatingSessionsProvider, m_sessions, m_rows, u"Error al cargar sesiones pendientes: "_s, pendingRow);
}

void PendingRatingSessionsViewModel::play(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    handlePlayback(m_rows.playlist()[row]);
}

void PendingRatingSessionsViewModel::handlePlayback(const PlayableItem &item)
{
    const QList<PlayableItem> alone{item};
    sonovela::handlePlayback(container(), item, 0, alone, this);
}

} // namespace sonovela
