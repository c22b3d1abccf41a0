#include "services/session_service.h"

#include "models/answer_reader.h"
#include "services/api_failure.h"
#include "services/api_service.h"
#include "services/session_list.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

template<typename Record>
QCoro::Task<QList<Record>> fetchSessionList(ApiService &api, QString path)
{
    const JsonValue answer = co_await api.get(std::move(path));
    co_return parseSessionList<Record>(answer);
}

QString sessionPath(const QString &sessionId)
{
    return u"/sessions/"_s + pathSegment(sessionId);
}

QString reportPath(const QString &sessionId, const QString &report)
{
    return u"/users/me/sessions/"_s + pathSegment(sessionId) + u'/' + report;
}

// Waits for a report and drops whatever failure it ends with. It holds nothing of its
// caller, so the caller may go away while the request runs.
QCoro::Task<void> withoutFailures(QCoro::Task<JsonValue> report)
{
    try {
        co_await std::move(report);
    } catch (...) {
    }
}

} // namespace

SessionService::SessionService(ApiService &apiService) : m_apiService(apiService) {}

QCoro::Task<QList<AnonymizedSession>> SessionService::getDiscoverySessions()
{
    return fetchSessionList<AnonymizedSession>(m_apiService, u"/sessions"_s);
}

QCoro::Task<QList<AnonymizedSession>> SessionService::getPendingRatingSessions()
{
    return fetchSessionList<AnonymizedSession>(m_apiService, u"/users/me/sessions/pending-rating"_s);
}

QCoro::Task<QList<DetailedSession>> SessionService::getDiscoveredSessions()
{
    return fetchSessionList<DetailedSession>(m_apiService, u"/users/me/sessions/discovered"_s);
}

QCoro::Task<QList<DetailedSession>> SessionService::getTop10Sessions()
{
    return fetchSessionList<DetailedSession>(m_apiService, u"/sessions/top10"_s);
}

QCoro::Task<QList<DetailedSession>> SessionService::getMyOwnDjSessions()
{
    return fetchSessionList<DetailedSession>(m_apiService, u"/profile/me/dj/my-sessions"_s);
}

QCoro::Task<QList<StartedSession>> SessionService::getStartedSessions()
{
    return fetchSessionList<StartedSession>(m_apiService, u"/users/me/sessions/started"_s);
}

QCoro::Task<DetailedSession> SessionService::getSessionDetails(QString sessionId)
{
    const JsonValue answer = co_await m_apiService.get(sessionPath(sessionId) + u"/details"_s);
    co_return readRecordAnswer<DetailedSession>(answer);
}

QCoro::Task<JsonObject> SessionService::voteForSession(QString sessionId, int stars)
{
    const JsonObject body{{u"stars"_s, stars}};
    const JsonValue answer = co_await m_apiService.post(sessionPath(sessionId) + u"/vote"_s, body);
    co_return answerObject(answer);
}

QCoro::Task<DetailedSession> SessionService::updateSessionGenre(QString sessionId, QString genre)
{
    const JsonObject body{{u"genre"_s, genre}};
    const JsonValue answer = co_await m_apiService.patch(sessionPath(sessionId), body);
    co_return readRecordMember<DetailedSession>(answer, u"session"_s);
}

QCoro::Task<std::optional<QString>> SessionService::getStreamUrl(QString driveFileId)
{
    static const JsonKey streamUrl(u"stream_url"_s);
    const JsonValue answer = co_await m_apiService.get(u"/sessions/stream_url/"_s + pathSegment(driveFileId));
    co_return JsonReader(answerObject(answer)).optionalText(streamUrl);
}

QCoro::Task<void> SessionService::recordSessionInteraction(QString sessionId, QString interactionType)
{
    const JsonObject body{{u"interaction_type"_s, interactionType}};
    return withoutFailures(m_apiService.post(reportPath(sessionId, u"interaction"_s), body));
}

QCoro::Task<void> SessionService::updateSessionProgress(QString sessionId, qint64 progressMs)
{
    const JsonObject body{{u"progress_ms"_s, progressMs}};
    return withoutFailures(m_apiService.post(reportPath(sessionId, u"progress"_s), body));
}

QCoro::Task<void> SessionService::markSessionAsCompleted(QString sessionId)
{
    return withoutFailures(m_apiService.post(reportPath(sessionId, u"completed"_s), JsonObject()));
}

const Provider<SessionService> sessionServiceProvider{
    "sessionServiceProvider",
    [](Container &container) { return std::make_unique<SessionService>(container.read(apiServiceProvider)); }};

} // namespace sonovela
