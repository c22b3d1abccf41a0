#include "features/my_lists/started_sessions_view_model.h"

#include "features/my_lists/my_lists_items.h"
#include "services/session_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void StartedSessionsViewModel::start()
{
    watchList(startedSessionsProvider, m_sessions, m_rows, u"Error al cargar sesiones empezadas: "_s, startedRow);
}

} // namespace sonovela
