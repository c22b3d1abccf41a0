#include "services/session_service.h"

#include "models/answer_reader.h"
#include "services/api_failure.h"
#include "services/api_service.h"
#include "services/list_answers.h"
#include "services/report_outbox.h"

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

} // namespace

SessionService::SessionService(ApiService &apiService, ReportOutbox &reports) : m_apiService(apiService), m_reports(reports) {}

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
    co_await m_reports.deliverVoteEvidence(sessionId);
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
    return m_reports.send({.kind = ListeningReport::Kind::Interaction,
                           .sessionId = std::move(sessionId),
                           .interactionType = std::move(interactionType)});
}

QCoro::Task<void> SessionService::updateSessionProgress(QString sessionId, qint64 progressMs)
{
    return m_reports.send({.kind = ListeningReport::Kind::Progress, .sessionId = std::move(sessionId), .progressMs = progressMs});
}

QCoro::Task<void> SessionService::markSessionAsCompleted(QString sessionId)
{
    return m_reports.send({.kind = ListeningReport::Kind::Completion, .sessionId = std::move(sessionId)});
}

const Provider<SessionService> sessionServiceProvider{
    "sessionServiceProvider", [](Container &container) {
        return std::make_unique<SessionService>(container.read(apiServiceProvider), container.read(reportOutboxProvider));
    }};

} // namespace sonovela
