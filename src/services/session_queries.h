#pragma once

#include "core/container.h"
#include "models/anonymized_session.h"
#include "models/detailed_session.h"
#include "models/started_session.h"

#include <QList>

namespace sonovela {

// The session lists the screens watch. All but the TOP 10 are empty, without a request,
// while no one is signed in.
extern const QueryProvider<QList<AnonymizedSession>> discoverySessionsProvider;
extern const QueryProvider<QList<AnonymizedSession>> pendingRatingSessionsProvider;
extern const QueryProvider<QList<DetailedSession>> discoveredSessionsProvider;
extern const QueryProvider<QList<StartedSession>> startedSessionsProvider;
extern const QueryProvider<QList<DetailedSession>> top10SessionsProvider;
// Also empty while the profile loads, when there is none, and for a user who is not a DJ.
extern const QueryProvider<QList<DetailedSession>> myOwnDjSessionsProvider;

} // namespace sonovela
