#include "domain/sessions.h"

#include "base/api_error.h"
#include "base/clock.h"
#include "domain/genre_catalogue.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

Sessions::Sessions(Database &db, const Clock &clock) : m_db(db), m_clock(clock)
{
}

qint64 Sessions::create(const NewSession &session)
{
    m_db.execute("INSERT INTO sessions (dj_id, title, drive_file_id, drive_file_name, audio_path, genre, status, "
                 "duration_ms, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 session.djId, session.title, session.driveFileId, session.driveFileName, session.audioPath,
                 session.genre, publishedStatus, session.durationMs, m_clock.nowText());
    return m_db.lastInsertId();
}

bool Sessions::hasDriveFile(const QString &driveFileId) const
{
    return m_db.queryInteger("SELECT 1 FROM sessions WHERE drive_file_id = ?", driveFileId).has_value();
}

qint64 Sessions::djOf(qint64 sessionId) const
{
    const std::optional<qint64> djId = m_db.queryInteger("SELECT dj_id FROM sessions WHERE id = ?", sessionId);
    if (!djId)
        throw ApiError::notFound(u"Sesión no encontrada."_s);
    return *djId;
}

void Sessions::updateGenre(qint64 userId, qint64 sessionId, const QString &genre)
{
    if (djOf(sessionId) != userId)
        throw ApiError::forbidden(u"Solo el DJ de la sesión puede cambiar su género."_s);
    if (!isCatalogueGenre(genre))
        throw ApiError::badRequest(u"El género no está en el catálogo."_s);
    m_db.execute("UPDATE sessions SET genre = ? WHERE id = ?", genre, sessionId);
}

std::optional<Sessions::Audio> Sessions::audioOf(const QString &driveFileId) const
{
    Statement row = m_db.prepare("SELECT id, audio_path, duration_ms FROM sessions WHERE drive_file_id = ?");
    row.bindAll(driveFileId);
    if (!row.next())
        return std::nullopt;
    return Audio{row.integer(0), row.optionalText(1), row.optionalInteger(2)};
}

} // namespace sonovela::server
