#pragma once

#include <QString>

namespace sonovela::server {

class Achievements;
class Clock;
class Database;
class Sessions;

// A listener's state per session (position, started, prompted, completed) and the vote it allows.
class Listening {
public:
    static inline const QString startedListening = QStringLiteral("started_listening");
    static inline const QString pendingRatingPrompted = QStringLiteral("pending_rating_prompted");

    Listening(Database &db, const Clock &clock, Sessions &sessions, Achievements &achievements);

    void saveProgress(qint64 userId, qint64 sessionId, qint64 progressMs);
    void recordInteraction(qint64 userId, qint64 sessionId, const QString &interactionType);
    void markCompleted(qint64 userId, qint64 sessionId);

    struct VoteResult {
        double averageRating;
        qint64 totalVotes;
    };
    // Accepted once per listener and session, and only once the session is pending the listener's rating.
    VoteResult vote(qint64 userId, qint64 sessionId, int stars);

private:
    void requireOthersSession(qint64 userId, qint64 sessionId) const;

    Database &m_db;
    const Clock &m_clock;
    Sessions &m_sessions;
    Achievements &m_achievements;
};

} // namespace sonovela::server
