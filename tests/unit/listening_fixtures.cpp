#include "listening_fixtures.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

QByteArray anonymousSessionJson(int id, const std::optional<QString> &genre)
{
    QJsonObject session{{u"id"_s, id},
                        {u"drive_file_id"_s, u"drive-%1"_s.arg(id)},
                        {u"placeholder_title"_s, u"Sesión %1"_s.arg(id)},
                        {u"progress_ms"_s, 90000}};
    if (genre)
        session.insert(u"genre"_s, *genre);
    return QJsonDocument(session).toJson(QJsonDocument::Compact);
}

QByteArray detailsJson(int id, const QString &title, const QString &djName, const QString &pictureUrl, bool vip)
{
    const QJsonObject details{{u"id"_s, id},
                              {u"title"_s, title},
                              {u"drive_file_id"_s, u"drive-%1"_s.arg(id)},
                              {u"average_rating"_s, 8.0},
                              {u"total_votes"_s, 1},
                              {u"status"_s, u"processed"_s},
                              {u"created_at"_s, u"2024-04-02T20:15:00"_s},
                              {u"dj_id"_s, 9},
                              {u"dj_username"_s, djName},
                              {u"dj_profile_picture_url"_s, pictureUrl},
                              {u"dj_is_vip"_s, vip}};
    return QJsonDocument(details).toJson(QJsonDocument::Compact);
}

} // namespace sonovela::testing
