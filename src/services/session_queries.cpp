#include "services/session_queries.h"

#include "services/auth_notifier.h"
#include "services/session_service.h"
#include "services/profile_queries.h"

namespace sonovela {

namespace {

template<typename Record>
using SessionListRequest = QCoro::Task<QList<Record>> (SessionService::*)();

template<typename Record, SessionListRequest<Record> request>
QCoro::Task<QList<Record>> signedInList(QueryContext context)
{
    SessionService &service = context.read(sessionServiceProvider);
    if (context.watch(authStateProvider) != AuthStatus::authenticated)
        co_return QList<Record>();
    co_return co_await (service.*request)();
}

QCoro::Task<QList<DetailedSession>> fetchTop10(QueryContext context)
{
    return context.read(sessionServiceProvider).getTop10Sessions();
}

bool profileSaysDj(const AsyncValue<std::optional<User>> &profile)
{
    return profile.hasData() && profile.value()->has_value() && (*profile.value())->isDj();
}

QCoro::Task<QList<DetailedSession>> fetchOwnDjSessions(QueryContext context)
{
    SessionService &service = context.read(sessionServiceProvider);
    if (context.watch(authStateProvider) != AuthStatus::authenticated || !profileSaysDj(context.watch(userProfileProvider)))
        co_return QList<DetailedSession>();
    co_return co_await service.getMyOwnDjSessions();
}

} // namespace

const QueryProvider<QList<AnonymizedSession>> discoverySessionsProvider{
    "discoverySessionsProvider", signedInList<AnonymizedSession, &SessionService::getDiscoverySessions>};
const QueryProvider<QList<AnonymizedSession>> pendingRatingSessionsProvider{
    "pendingRatingSessionsProvider", signedInList<AnonymizedSession, &SessionService::getPendingRatingSessions>};
const QueryProvider<QList<DetailedSession>> discoveredSessionsProvider{
    "discoveredSessionsProvider", signedInList<DetailedSession, &SessionService::getDiscoveredSessions>};
const QueryProvider<QList<StartedSession>> startedSessionsProvider{
    "startedSessionsProvider", signedInList<StartedSession, &SessionService::getStartedSessions>};
const QueryProvider<QList<DetailedSession>> top10SessionsProvider{"top10SessionsProvider", fetchTop10};
const QueryProvider<QList<DetailedSession>> myOwnDjSessionsProvider{"myOwnDjSessionsProvider", fetchOwnDjSessions};

} // namespace sonovela
