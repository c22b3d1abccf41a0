#include "features/dj/my_own_dj_sessions_view_model.h"

#include "core/core_providers.h"
#include "services/player/playable_item_extras.h"
#include "services/profile_service.h"
#include "services/session_queries.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

void MyOwnDjSessionsViewModel::start()
{
    watchSessions(myOwnDjSessionsProvider, u"Error al cargar tus sesiones: "_s);
}

DetailedSessionRow MyOwnDjSessionsViewModel::rowOf(const DetailedSession &session) const
{
    DetailedSessionRow row =
        detailedSessionRow(session, {{QString::fromLatin1(extras::isOwnDjSession), true}});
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
    requestSync();
}

QCoro::Task<void> MyOwnDjSessionsViewModel::requestSync()
{
    QPointer<MyOwnDjSessionsViewModel> self(this);
    Container &entries = container();
    // Taken now: the outcome is told while the page is still open, and the list refetched anyway.
    Messenger &messenger = entries.read(messengerProvider);
    ProfileService &profiles = entries.read(profileServiceProvider);
    messenger.show(u"Iniciando sincronización..."_s);
    try {
        co_await profiles.requestDjSync();
        if (self)
            messenger.show(u"Sincronización solicitada."_s, Messenger::Kind::Info);
    } catch (...) {
        if (self)
            messenger.show(u"Error durante la sincronización: "_s + describeException(std::current_exception()),
                           Messenger::Kind::Failure);
    }
    entries.invalidate(myOwnDjSessionsProvider);
}

} // namespace sonovela
