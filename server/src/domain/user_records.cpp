#include "domain/user_records.h"

#include "base/api_error.h"
#include "base/ordered_json.h"
#include "media/public_urls.h"
#include "storage/database.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue pictureUrl(const PublicUrls &urls, const std::optional<QString> &fileName)
{
    return fileName ? QJsonValue(urls.picture(*fileName)) : QJsonValue(QJsonValue::Null);
}

QJsonValue socialLinksJson(const std::optional<QString> &stored)
{
    if (!stored)
        return QJsonValue::Null;
    return orderedObject(orderedMembers(stored->toUtf8()).value_or(OrderedMembers()));
}

} // namespace

UserRecords::UserRecords(Database &db, const PublicUrls &urls) : m_db(db), m_urls(urls) {}

std::optional<double> UserRecords::djAverageRating(qint64 djId) const
{
    Statement average = m_db.prepare("SELECT AVG(v.stars) FROM votes v JOIN sessions s ON s.id = v.session_id WHERE s.dj_id = ?");
    average.bindAll(djId);
    average.next();
    return average.optionalReal(0);
}

QJsonObject UserRecords::userJson(qint64 userId, View view) const
{
    Statement user = m_db.prepare(
        "SELECT id, username, email, is_dj, is_vip, bio, social_links, drive_folder_link, dj_rating_is_public, "
        "picture_path, collective_id, created_at FROM users WHERE id = ?");
    user.bindAll(userId);
    if (!user.next())
        throw ApiError::notFound(u"Usuario no encontrado."_s);
    const bool own = view == View::Own;
    const bool isDj = user.integer(3) != 0;
    const bool ratingIsPublic = user.integer(8) != 0;
    const std::optional<double> rating = isDj && (own || ratingIsPublic) ? djAverageRating(userId) : std::nullopt;
    return QJsonObject{
        {u"id"_s, user.integer(0)},
        {u"username"_s, user.text(1)},
        {u"email"_s, own ? user.text(2) : QString()},
        {u"is_dj"_s, isDj},
        {u"is_vip"_s, user.integer(4) != 0},
        {u"bio"_s, orNull(user.optionalText(5))},
        {u"social_links"_s, socialLinksJson(user.optionalText(6))},
        {u"drive_folder_link"_s, own ? orNull(user.optionalText(7)) : QJsonValue(QJsonValue::Null)},
        {u"dj_rating_is_public"_s, isDj ? QJsonValue(ratingIsPublic) : QJsonValue(QJsonValue::Null)},
        {u"average_dj_rating"_s, rating ? QJsonValue(*rating) : QJsonValue(QJsonValue::Null)},
        {u"profile_picture_url"_s, pictureUrl(m_urls, user.optionalText(9))},
        {u"created_at"_s, user.text(11)},
        {u"collective"_s, collective(user.integer(10))},
    };
}

QJsonObject UserRecords::ownProfile(qint64 userId) const
{
    return userJson(userId, View::Own);
}

QJsonObject UserRecords::publicDjProfile(qint64 djId) const
{
    if (!m_db.queryInteger("SELECT 1 FROM users WHERE id = ? AND is_dj = 1", djId))
        throw ApiError::notFound(u"DJ no encontrado."_s);
    return userJson(djId, View::Public);
}

QJsonArray UserRecords::members(qint64 collectiveId) const
{
    // The creator first, then everyone by name; of each only what a member list shows.
    Statement members = m_db.prepare("SELECT u.id, u.username, u.picture_path FROM users u "
                                     "JOIN collectives c ON c.id = u.collective_id WHERE c.id = ? "
                                     "ORDER BY u.id = c.creator_user_id DESC, u.username COLLATE NOCASE");
    members.bindAll(collectiveId);
    QJsonArray list;
    while (members.next()) {
        list.append(QJsonObject{
            {u"id"_s, members.integer(0)},
            {u"username"_s, members.text(1)},
            {u"profile_picture_url"_s, pictureUrl(m_urls, members.optionalText(2))},
        });
    }
    return list;
}

QJsonObject UserRecords::collective(qint64 collectiveId) const
{
    Statement collective = m_db.prepare("SELECT id, name, bio, picture_path, creator_user_id FROM collectives WHERE id = ?");
    collective.bindAll(collectiveId);
    if (!collective.next())
        throw ApiError::notFound(u"Colectivo no encontrado."_s);
    return QJsonObject{
        {u"id"_s, collective.integer(0)},
        {u"name"_s, collective.text(1)},
        {u"bio"_s, orNull(collective.optionalText(2))},
        {u"imageUrl"_s, pictureUrl(m_urls, collective.optionalText(3))},
        {u"creatorUserId"_s, collective.optionalInteger(4).value_or(0)},
    };
}

QJsonArray UserRecords::collectives() const
{
    // The main collective first, then the others by name.
    Statement ids = m_db.prepare("SELECT id FROM collectives ORDER BY is_main DESC, name COLLATE NOCASE");
    QJsonArray list;
    while (ids.next())
        list.append(collective(ids.integer(0)));
    return list;
}

} // namespace sonovela::server
