#include "features/dj/my_own_dj_sessions_view_model.h"

#include "core/core_providers.h"
#include "services/player/playable_item_extras.h"
#include "services/session_queries.h"
#include "widgets/dj_sync.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void MyOwnDjSessionsViewModel::start()
{
    watchSessions(myOwnDjSessionsProvider, u"Error al cargar tus sesiones: "_s);
}

DetailedSessionRow MyOwnDjSessionsViewModel::rowOf(const DetailedSession &session) const
{
    DetailedSessionRow row = detailedSessionRow(session, {{extras::isOwnDjSession, true}});
    // The DJ's own list names no DJ; it tells the session's processing status instead.
    row.byLine.clear();
    row.extraLine = u"Estado: "_s + session.status();
    return row;
}

QString MyOwnDjSessionsViewModel::sessionIdOf(int row) const
{
    const DetailedSession *session = sessionAt(row);
    return session ? QString::number(session->id()) : QString();
}

QString MyOwnDjSessionsViewModel::genreOf(int row) const
{
    const DetailedSession *session = sessionAt(row);
    return session ? session->genre().value_or(QString()) : QString();
}

void MyOwnDjSessionsViewModel::synchronise()
{
    requestDjSync(container(), this,
                  {.startedDurationMs = Messenger::defaultDurationMs,
                   .requestedText = u"Sincronización solicitada."_s,
                   .failurePrefix = u"Error durante la sincronización: "_s,
                   .refetchesEitherWay = true});
}

} // namespace sonovela
