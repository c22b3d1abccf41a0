#include "domain/sessions.h"

#include "base/api_error.h"
#include "base/clock.h"
#include "domain/genre_catalogue.h"
#include "security/crypto.h"
#include "storage/database.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace sonovela::server {

Sessions::Sessions(Database &db, const Clock &clock) : m_db(db), m_clock(clock) {}

// Consecutive ids would tell that two sessions came from one synchronisation, so from one DJ.
qint64 Sessions::unusedRandomId() const
{
    for (;;) {
        const QByteArray bytes = crypto::randomBytes(sizeof(quint64));
        qint64 id = 0;
        std::memcpy(&id, bytes.constData(), sizeof id);
        id &= maxId;
        if (id > 0 && !m_db.queryInteger("SELECT 1 FROM sessions WHERE id = ?", id))
            return id;
    }
}

// A short number drawn among the free ones: a running number would tell the order of import, and a
// synchronisation's sets, numbered one after another, their DJ.
qint64 Sessions::unusedPlaceholderNumber() const
{
    // The range grows with the catalogue and stays at least half free, so a draw is mostly free at once.
    const qint64 sessions = m_db.queryInteger("SELECT COUNT(*) FROM sessions").value_or(0);
    const auto range = quint64(std::max<qint64>(minPlaceholderRange, 2 * (sessions + 1)));
    for (;;) {
        const QByteArray bytes = crypto::randomBytes(sizeof(quint64));
        quint64 draw = 0;
        std::memcpy(&draw, bytes.constData(), sizeof draw);
        const auto number = qint64(draw % range) + 1;
        if (!m_db.queryInteger("SELECT 1 FROM sessions WHERE placeholder_number = ?", number))
            return number;
    }
}

qint64 Sessions::create(const NewSession &session)
{
    const qint64 id = session.id.value_or(unusedRandomId());
    // Seed data shows its own (shuffled) numbers; anything else draws one.
    const qint64 placeholderNumber = session.id ? id : unusedPlaceholderNumber();
    m_db.execute("INSERT INTO sessions (id, dj_id, title, drive_file_id, drive_file_name, audio_path, genre, status, "
                 "duration_ms, created_at, placeholder_number) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id, session.djId, session.title, session.driveFileId, session.driveFileName, session.audioPath, session.genre,
                 publishedStatus, session.durationMs, m_clock.nowText(), placeholderNumber);
    return id;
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
