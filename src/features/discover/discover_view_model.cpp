#include "features/discover/discover_view_model.h"

#include "features/discover/discover_items.h"
#include "services/session_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void DiscoverViewModel::start()
{
    watchList(discoverySessionsProvider, m_sessions, m_rows, u"Error al cargar sesiones: "_s, discoverRow);
}

} // namespace sonovela
