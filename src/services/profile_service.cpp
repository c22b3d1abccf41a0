#include "services/profile_service.h"

#include "models/answer_reader.h"
#include "services/api_service.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// A trimmed text, or null when nothing is left.
QJsonValue trimmedOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

QJsonValue socialLinksValue(const QMap<QString, QString> &socialLinks)
{
    QJsonObject links;
    for (auto link = socialLinks.cbegin(); link != socialLinks.cend(); ++link) {
        if (const QString address = link.value().trimmed(); !address.isEmpty())
            links.insert(link.key(), address);
    }
    return links.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(links);
}

QCoro::Task<User> fetchPublicDjProfile(QueryContext context, qint64 djId)
{
    ApiService &api = context.read(apiServiceProvider);
    const QJsonValue answer = co_await api.get(u"/djs/"_s + QString::number(djId) + u"/profile"_s);
    co_return readRecordAnswer<User>(answer);
}

} // namespace

namespace profileRequests {

QCoro::Task<void> requestDjSync(ApiService &api)
{
    return ignoringAnswer(api.post(u"/profile/me/dj/sync-sessions"_s, QJsonObject()));
}

QCoro::Task<void> uploadProfilePicture(ApiService &api, PickedFile file)
{
    return ignoringAnswer(api.postMultipart(u"/profile/me/picture"_s, std::move(file), u"profile_picture"_s));
}

QCoro::Task<void> updateProfile(ApiService &api, QString bio, bool isDj, QMap<QString, QString> socialLinks)
{
    const QJsonObject body{
        {u"bio"_s, trimmedOrNull(bio)}, {u"is_dj"_s, isDj}, {u"social_links"_s, socialLinksValue(socialLinks)}};
    return ignoringAnswer(api.put(u"/profile/me"_s, body));
}

QCoro::Task<void> updateDriveLink(ApiService &api, QString driveFolderLink)
{
    const QJsonObject body{{u"drive_folder_link"_s, trimmedOrNull(driveFolderLink)}};
    return ignoringAnswer(api.put(u"/profile/me/dj/drive-link"_s, body));
}

QCoro::Task<void> updateRatingVisibility(ApiService &api, bool isPublic)
{
    const QJsonObject body{{u"is_public"_s, isPublic}};
    return ignoringAnswer(api.put(u"/profile/me/dj/settings/rating-visibility"_s, body));
}

} // namespace profileRequests

const FamilyProvider<User, qint64> publicDjProfileProvider{"publicDjProfileProvider", fetchPublicDjProfile};

} // namespace sonovela
