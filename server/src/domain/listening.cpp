#include "domain/listening.h"

#include "base/api_error.h"
#include "base/clock.h"
#include "domain/achievements.h"
#include "domain/sessions.h"
#include "storage/database.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sonovela::server {

Listening::Listening(Database &db, const Clock &clock, Sessions &sessions, Achievements &achievements)
    : m_db(db), m_clock(clock), m_sessions(sessions), m_achievements(achievements)
{
}

void Listening::requireOthersSession(qint64 userId, qint64 sessionId) const
{
    if (m_sessions.djOf(sessionId) == userId)
        throw ApiError::forbidden(u"Tus propias sesiones no cuentan como escuchas."_s);
}

void Listening::requireStreamedLongEnough(qint64 userId, qint64 sessionId) const
{
    const std::optional<qint64> issuedAt =
        m_db.queryInteger("SELECT first_issued_at FROM stream_grants WHERE user_id = ? AND session_id = ?", userId, sessionId);
    if (!issuedAt || m_clock.nowSeconds() - *issuedAt < promptAfterSeconds)
        throw ApiError::forbidden(u"Aún no has escuchado 20 minutos de esta sesión."_s);
}

qint64 Listening::durationMsOf(qint64 sessionId) const
{
    // A set of unknown length plays as a full hour.
    return m_db.queryInteger("SELECT duration_ms FROM sessions WHERE id = ?", sessionId).value_or(60LL * 60'000);
}

void Listening::requireStreamedToTheEnd(qint64 userId, qint64 sessionId) const
{
    const qint64 durationMs = durationMsOf(sessionId);
    const qint64 neededMs = durationMs - std::min(completionSlackMs, durationMs / 10);
    const std::optional<qint64> issuedAt =
        m_db.queryInteger("SELECT first_issued_at FROM stream_grants WHERE user_id = ? AND session_id = ?", userId, sessionId);
    if (!issuedAt || (m_clock.nowSeconds() - *issuedAt) * 1000 < neededMs)
        throw ApiError::forbidden(u"Aún no has escuchado esta sesión hasta el final."_s);
}

void Listening::recordStreamIssued(qint64 userId, qint64 sessionId)
{
    m_db.execute("INSERT INTO stream_grants (user_id, session_id, first_issued_at) VALUES (?, ?, ?) "
                 "ON CONFLICT (user_id, session_id) DO NOTHING",
                 userId, sessionId, m_clock.nowSeconds());
}

void Listening::seedStreamedFor(qint64 userId, qint64 sessionId, qint64 progressMs)
{
    m_db.execute("INSERT INTO stream_grants (user_id, session_id, first_issued_at) VALUES (?, ?, ?) "
                 "ON CONFLICT (user_id, session_id) DO NOTHING",
                 userId, sessionId, m_clock.nowSeconds() - progressMs / 1000);
}

void Listening::saveProgress(qint64 userId, qint64 sessionId, qint64 progressMs)
{
    requireOthersSession(userId, sessionId);
    // Any point of the set may be the resume point (a listener skips ahead), none past its end.
    const std::optional<qint64> durationMs = m_db.queryInteger("SELECT duration_ms FROM sessions WHERE id = ?", sessionId);
    if (durationMs && progressMs > *durationMs)
        throw ApiError::badRequest(u"La posición está más allá del final de la sesión."_s);
    m_db.execute("INSERT INTO listening (user_id, session_id, progress_ms, last_listened_at) VALUES (?1, ?2, ?3, ?4) "
                 "ON CONFLICT (user_id, session_id) DO UPDATE SET progress_ms = ?3, last_listened_at = ?4",
                 userId, sessionId, progressMs, m_clock.nowText());
    if (progressMs > 0)
        m_achievements.listened(userId);
}

void Listening::recordInteraction(qint64 userId, qint64 sessionId, const QString &interactionType)
{
    if (interactionType != startedListening && interactionType != pendingRatingPrompted)
        throw ApiError::badRequest(u"Tipo de interacción desconocido."_s);
    requireOthersSession(userId, sessionId);
    const bool prompted = interactionType == pendingRatingPrompted;
    if (prompted)
        requireStreamedLongEnough(userId, sessionId);
    writeInteraction(userId, sessionId, prompted);
}

void Listening::seedPrompted(qint64 userId, qint64 sessionId)
{
    writeInteraction(userId, sessionId, true);
}

void Listening::writeInteraction(qint64 userId, qint64 sessionId, bool prompted)
{
    m_db.execute("INSERT INTO listening (user_id, session_id, started, prompted_at, last_listened_at) "
                 "VALUES (?1, ?2, 1, CASE WHEN ?3 THEN ?4 END, ?4) "
                 "ON CONFLICT (user_id, session_id) DO UPDATE SET started = 1, last_listened_at = ?4, "
                 "prompted_at = COALESCE(prompted_at, CASE WHEN ?3 THEN ?4 END)",
                 userId, sessionId, prompted, m_clock.nowText());
    m_achievements.listened(userId);
}

void Listening::markCompleted(qint64 userId, qint64 sessionId)
{
    requireOthersSession(userId, sessionId);
    requireStreamedToTheEnd(userId, sessionId);
    writeCompleted(userId, sessionId);
}

void Listening::seedCompleted(qint64 userId, qint64 sessionId)
{
    writeCompleted(userId, sessionId);
}

void Listening::writeCompleted(qint64 userId, qint64 sessionId)
{
    m_db.execute("INSERT INTO listening (user_id, session_id, started, completed_at, last_listened_at) "
                 "VALUES (?1, ?2, 1, ?3, ?3) "
                 "ON CONFLICT (user_id, session_id) DO UPDATE SET started = 1, last_listened_at = ?3, "
                 "completed_at = COALESCE(completed_at, ?3)",
                 userId, sessionId, m_clock.nowText());
    m_achievements.completed(userId);
}

Listening::VoteResult Listening::vote(qint64 userId, qint64 sessionId, int stars)
{
    Database::Transaction transaction(m_db);
    if (m_sessions.djOf(sessionId) == userId)
        throw ApiError::forbidden(u"No puedes votar tus propias sesiones."_s);
    if (m_db.queryInteger("SELECT 1 FROM votes WHERE user_id = ? AND session_id = ?", userId, sessionId))
        throw ApiError::conflict(u"Ya has votado esta sesión."_s);
    if (!m_db.queryInteger("SELECT 1 FROM listening WHERE user_id = ? AND session_id = ? "
                           "AND (prompted_at IS NOT NULL OR completed_at IS NOT NULL)",
                           userId, sessionId))
        throw ApiError::forbidden(u"Escucha al menos 20 minutos de la sesión antes de votarla."_s);
    m_db.execute("INSERT INTO votes (user_id, session_id, stars, created_at) VALUES (?, ?, ?, ?)", userId, sessionId, stars,
                 m_clock.nowText());
    m_achievements.voted(userId, sessionId);
    Statement totals = m_db.prepare("SELECT AVG(stars), COUNT(*) FROM votes WHERE session_id = ?");
    totals.bindAll(sessionId);
    totals.next();
    const VoteResult result{totals.real(0), totals.integer(1)};
    transaction.commit();
    return result;
}

} // namespace sonovela::server
