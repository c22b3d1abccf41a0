#include "domain/session_records.h"

#include "base/api_error.h"
#include "base/ordered_json.h"
#include "domain/ranking.h"
#include "media/public_urls.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

// ?1 is always the viewer; "l" is the viewer's listening row, absent when never listened.
constexpr const char *anonymizedColumns =
    "SELECT s.id, s.drive_file_id, s.genre, s.duration_ms, l.progress_ms, l.completed_at, l.user_id, "
    "l.last_listened_at, s.placeholder_number FROM sessions s LEFT JOIN listening l ON l.session_id = s.id AND l.user_id = ?1 ";

constexpr const char *detailedColumns =
    "SELECT s.id, s.title, s.drive_file_id, s.drive_file_name, s.genre, s.status, s.created_at, s.duration_ms, "
    "s.dj_id, u.username, u.picture_path, u.is_vip, u.dj_rating_is_public, "
    "(SELECT AVG(stars) FROM votes WHERE session_id = s.id), "
    "(SELECT COUNT(*) FROM votes WHERE session_id = s.id), "
    "(SELECT stars FROM votes WHERE session_id = s.id AND user_id = ?1), "
    "(SELECT COUNT(*) FROM listening WHERE session_id = s.id), "
    "l.progress_ms, l.completed_at, l.user_id, "
    "(SELECT AVG(dv.stars) FROM votes dv JOIN sessions ds ON ds.id = dv.session_id WHERE ds.dj_id = s.dj_id) "
    "FROM sessions s JOIN users u ON u.id = s.dj_id "
    "LEFT JOIN listening l ON l.session_id = s.id AND l.user_id = ?1 ";

const std::string notVotedByViewer = " NOT EXISTS (SELECT 1 FROM votes v WHERE v.session_id = s.id AND v.user_id = ?1) ";

template<typename T>
QJsonValue orNull(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue listenedFlag(const Statement &row, int completedColumn, int listenedColumn)
{
    return row.isNull(listenedColumn) ? QJsonValue(QJsonValue::Null) : QJsonValue(!row.isNull(completedColumn));
}

} // namespace

SessionRecords::SessionRecords(Database &db, const PublicUrls &urls) : m_db(db), m_urls(urls) {}

QString SessionRecords::placeholderTitle(qint64 placeholderNumber)
{
    return u"Sesión misteriosa #%1"_s.arg(placeholderNumber);
}

QByteArray SessionRecords::anonymized(const std::string &filterAndOrder, qint64 viewerId) const
{
    Statement rows = m_db.prepare(std::string(anonymizedColumns) + filterAndOrder);
    rows.bindAll(viewerId);
    JsonListText list;
    while (rows.next()) {
        list.appendObject({
            {u"id", rows.integer(0)},
            {u"drive_file_id", rows.text(1)},
            {u"genre", orNull(rows.optionalText(2))},
            {u"placeholder_title", placeholderTitle(rows.integer(8))},
            {u"duration_ms", orNull(rows.optionalInteger(3))},
            {u"progress_ms", orNull(rows.optionalInteger(4))},
            {u"is_completed", listenedFlag(rows, 5, 6)},
            {u"last_listened_at", orNull(rows.optionalText(7))},
        });
    }
    return list.text();
}

QJsonArray SessionRecords::detailed(const std::string &joinFilterAndOrder, qint64 viewerId, std::optional<qint64> sessionId) const
{
    Statement rows = m_db.prepare(std::string(detailedColumns) + joinFilterAndOrder);
    rows.bindAll(viewerId);
    if (sessionId)
        rows.bind(2, *sessionId);
    QJsonArray list;
    while (rows.next()) {
        const qint64 djId = rows.integer(8);
        const bool ratingIsPublic = rows.integer(12) != 0;
        const std::optional<double> djRating = ratingIsPublic || djId == viewerId ? rows.optionalReal(20) : std::nullopt;
        const std::optional<QString> picture = rows.optionalText(10);
        list.append(QJsonObject{
            {u"id"_s, rows.integer(0)},
            {u"title"_s, rows.text(1)},
            {u"drive_file_id"_s, rows.text(2)},
            {u"drive_file_name"_s, orNull(rows.optionalText(3))},
            {u"genre"_s, orNull(rows.optionalText(4))},
            {u"status"_s, rows.text(5)},
            {u"created_at"_s, rows.text(6)},
            {u"duration_ms"_s, orNull(rows.optionalInteger(7))},
            {u"dj_id"_s, djId},
            {u"dj_username"_s, rows.text(9)},
            {u"dj_profile_picture_url"_s, picture ? QJsonValue(m_urls.picture(*picture)) : QJsonValue(QJsonValue::Null)},
            {u"dj_is_vip"_s, rows.integer(11) != 0},
            {u"dj_rating_is_public"_s, ratingIsPublic},
            {u"dj_average_rating"_s, orNull(djRating)},
            {u"average_rating"_s, rows.optionalReal(13).value_or(0.0)},
            {u"total_votes"_s, rows.integer(14)},
            {u"user_given_rating"_s, orNull(rows.optionalInteger(15))},
            {u"play_count"_s, rows.integer(16)},
            {u"progress_ms"_s, orNull(rows.optionalInteger(17))},
            {u"is_completed"_s, listenedFlag(rows, 18, 19)},
        });
    }
    return list;
}

QByteArray SessionRecords::discovery(qint64 viewerId) const
{
    return anonymized("WHERE s.dj_id <> ?1 AND" + notVotedByViewer + "ORDER BY s.created_at DESC, s.id DESC", viewerId);
}

QByteArray SessionRecords::pendingRating(qint64 viewerId) const
{
    return anonymized("WHERE (l.prompted_at IS NOT NULL OR l.completed_at IS NOT NULL) AND s.dj_id <> ?1 AND" + notVotedByViewer
                          + "ORDER BY l.last_listened_at DESC, s.id DESC",
                      viewerId);
}

QJsonArray SessionRecords::started(qint64 viewerId) const
{
    Statement rows =
        m_db.prepare("SELECT s.id, s.genre, s.drive_file_id, l.progress_ms, l.last_listened_at, s.placeholder_number "
                     "FROM listening l "
                     "JOIN sessions s ON s.id = l.session_id WHERE l.user_id = ?1 AND (l.started = 1 OR l.progress_ms > 0) "
                     "AND l.prompted_at IS NULL AND l.completed_at IS NULL AND s.dj_id <> ?1 AND"
                     + notVotedByViewer + "ORDER BY l.last_listened_at DESC, s.id DESC");
    rows.bindAll(viewerId);
    QJsonArray list;
    while (rows.next()) {
        list.append(QJsonObject{
            {u"id"_s, rows.integer(0)},
            {u"placeholder_title"_s, placeholderTitle(rows.integer(5))},
            {u"genre"_s, orNull(rows.optionalText(1))},
            {u"drive_file_id"_s, rows.text(2)},
            {u"progress_ms"_s, rows.integer(3)},
            {u"last_listened_at"_s, orNull(rows.optionalText(4))},
        });
    }
    return list;
}

QJsonArray SessionRecords::discovered(qint64 viewerId) const
{
    return detailed("JOIN votes mine ON mine.session_id = s.id AND mine.user_id = ?1 "
                    "ORDER BY mine.created_at DESC, s.id DESC",
                    viewerId);
}

QJsonArray SessionRecords::ownDjSessions(qint64 djId) const
{
    return detailed("WHERE s.dj_id = ?1 ORDER BY s.created_at DESC, s.id DESC", djId);
}

QJsonArray SessionRecords::top10(std::optional<qint64> viewerId) const
{
    return detailed("JOIN (" + std::string(topSessionsSql)
                        + ") ranked ON ranked.session_id = s.id "
                          "ORDER BY ranked.average DESC, ranked.total DESC, s.id ASC",
                    viewerId.value_or(0));
}

QJsonObject SessionRecords::details(qint64 sessionId, qint64 viewerId) const
{
    const std::optional<qint64> djId = m_db.queryInteger("SELECT dj_id FROM sessions WHERE id = ?", sessionId);
    if (!djId)
        throw ApiError::notFound(u"Sesión no encontrada."_s);
    const bool voted =
        m_db.queryInteger("SELECT 1 FROM votes WHERE session_id = ? AND user_id = ?", sessionId, viewerId).has_value();
    if (!voted && *djId != viewerId)
        throw ApiError::forbidden(u"Vota la sesión para descubrir sus detalles."_s);
    return detailed("WHERE s.id = ?2", viewerId, sessionId).first().toObject();
}

} // namespace sonovela::server
