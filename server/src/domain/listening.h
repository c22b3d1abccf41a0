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

    // How long before a prompt the listener must have been handed the session's stream.
    static constexpr qint64 promptAfterSeconds = 20 * 60;
    // How much of a set's end a completion may skip: this much, or a tenth of a short set.
    static constexpr qint64 completionSlackMs = 60'000;

    // Remembers when the listener was first handed the session's stream: the only evidence of listening
    // that prompts and completions count, since the server saw it itself.
    void recordStreamIssued(qint64 userId, qint64 sessionId);
    // The resume point, anywhere up to the set's end; it proves no listening.
    void saveProgress(qint64 userId, qint64 sessionId, qint64 progressMs);
    // A prompt counts only 20 minutes after the stream was first issued; a completion only once the
    // stream was first issued as long ago as the set lasts, less the slack. Either makes the session votable.
    void recordInteraction(qint64 userId, qint64 sessionId, const QString &interactionType);
    void markCompleted(qint64 userId, qint64 sessionId);
    // The same states without evidence, for seed data.
    void seedPrompted(qint64 userId, qint64 sessionId);
    void seedCompleted(qint64 userId, qint64 sessionId);
    // A listening already under way: its stream handed out as long ago as the position it reached.
    void seedStreamedFor(qint64 userId, qint64 sessionId, qint64 progressMs);

    struct VoteResult {
        double averageRating;
        qint64 totalVotes;
    };
    // Accepted once per listener and session, and only once the session is pending the listener's rating.
    VoteResult vote(qint64 userId, qint64 sessionId, int stars);

private:
    void requireOthersSession(qint64 userId, qint64 sessionId) const;
    void requireStreamedLongEnough(qint64 userId, qint64 sessionId) const;
    void requireStreamedToTheEnd(qint64 userId, qint64 sessionId) const;
    qint64 durationMsOf(qint64 sessionId) const;
    void writeInteraction(qint64 userId, qint64 sessionId, bool prompted);
    void writeCompleted(qint64 userId, qint64 sessionId);

    Database &m_db;
    const Clock &m_clock;
    Sessions &m_sessions;
    Achievements &m_achievements;
};

} // namespace sonovela::server
