#include "features/top_sessions/top10_view_model.h"

#include "services/player/playable_item_extras.h"
#include "services/session_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void Top10ViewModel::start()
{
    watchSessions(top10SessionsProvider, u"Error al cargar el TOP 10: "_s);
}

DetailedSessionRow Top10ViewModel::rowOf(const DetailedSession &session) const
{
    const QVariantMap furtherExtras{{extras::isFromDiscoverContext, false}, {extras::isVip, session.djIsVip()}};
    return detailedSessionRow(session, furtherExtras);
}

} // namespace sonovela
