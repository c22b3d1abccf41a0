#pragma once

#include "core/container.h"
#include "models/anonymized_session.h"
#include "models/detailed_session.h"
#include "models/json_value.h"
#include "models/started_session.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace sonovela {

class ApiService;
class ReportOutbox;

// Everything about sessions: the lists, details, stream URL, vote, genre, and the player's
// three silent reports. Session ids are the decimal text of the record's id.
class SessionService {
public:
    SessionService(ApiService &apiService, ReportOutbox &reports);

    QCoro::Task<QList<AnonymizedSession>> getDiscoverySessions();
    QCoro::Task<QList<AnonymizedSession>> getPendingRatingSessions();
    QCoro::Task<QList<DetailedSession>> getDiscoveredSessions();
    QCoro::Task<QList<DetailedSession>> getTop10Sessions();
    QCoro::Task<QList<DetailedSession>> getMyOwnDjSessions();
    QCoro::Task<QList<StartedSession>> getStartedSessions();
    QCoro::Task<DetailedSession> getSessionDetails(QString sessionId);
    // Sent once the server knows of the listening it rates: an unsent call to vote or completion
    // of the session goes first.
    QCoro::Task<JsonObject> voteForSession(QString sessionId, int stars);
    QCoro::Task<DetailedSession> updateSessionGenre(QString sessionId, QString genre);
    // None when the answer has no "stream_url".
    QCoro::Task<std::optional<QString>> getStreamUrl(QString driveFileId);

    // Reports, through the outbox: they complete after their first attempt and never fail;
    // callers start them without waiting.
    QCoro::Task<void> recordSessionInteraction(QString sessionId, QString interactionType);
    QCoro::Task<void> updateSessionProgress(QString sessionId, qint64 progressMs);
    QCoro::Task<void> markSessionAsCompleted(QString sessionId);

private:
    ApiService &m_apiService;
    ReportOutbox &m_reports;
};

extern const Provider<SessionService> sessionServiceProvider;

} // namespace sonovela
