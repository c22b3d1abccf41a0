#include "features/my_lists/discovered_sessions_view_model.h"

#include "services/session_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void DiscoveredSessionsViewModel::start()
{
    watchSessions(discoveredSessionsProvider, u"Error al cargar sesiones descubiertas: "_s);
}

} // namespace sonovela
