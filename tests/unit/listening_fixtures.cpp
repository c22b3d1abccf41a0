#include "listening_fixtures.h"

#include "record_json_samples.h"
#include "service_test_support.h"

using namespace Qt::StringLiterals;

namespace sonovela::testing {

QByteArray anonymousSessionJson(int id, const std::optional<QString> &genre)
{
    return edited(samples::fullAnonymizedSession, {{u"id"_s, QByteArray::number(id)},
                                                   {u"drive_file_id"_s, quoted(u"drive-%1"_s.arg(id))},
                                                   {u"genre"_s, quotedOrRemoved(genre)},
                                                   {u"placeholder_title"_s, quoted(u"Sesión %1"_s.arg(id))},
                                                   {u"progress_ms"_s, "90000"},
                                                   {u"duration_ms"_s, {}},
                                                   {u"is_completed"_s, {}},
                                                   {u"dj_id"_s, {}}});
}

QByteArray detailsJson(int id, const QString &title, const QString &djName, const QString &pictureUrl, bool vip)
{
    return edited(bareDetailedSession(), {{u"id"_s, QByteArray::number(id)},
                                          {u"title"_s, quoted(title)},
                                          {u"drive_file_id"_s, quoted(u"drive-%1"_s.arg(id))},
                                          {u"average_rating"_s, "8"},
                                          {u"total_votes"_s, "1"},
                                          {u"dj_username"_s, quoted(djName)},
                                          {u"dj_profile_picture_url"_s, quoted(pictureUrl)},
                                          {u"dj_is_vip"_s, vip ? "true" : "false"}});
}

} // namespace sonovela::testing
