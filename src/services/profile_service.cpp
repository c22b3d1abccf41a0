#include "services/profile_service.h"

#include "models/answer_reader.h"
#include "services/api_service.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// A trimmed text, or null when nothing is left.
JsonValue trimmedOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? JsonValue() : JsonValue(trimmed);
}

JsonValue socialLinksValue(const SocialLinkList &socialLinks)
{
    JsonObject links;
    for (const auto &[label, address] : socialLinks) {
        if (const QString trimmed = address.trimmed(); !trimmed.isEmpty())
            links.insert(label, trimmed);
    }
    return links.isEmpty() ? JsonValue() : JsonValue(links);
}

} // namespace

ProfileService::ProfileService(ApiService &apiService) : m_apiService(apiService) {}

QCoro::Task<User> ProfileService::getMyProfile()
{
    const JsonValue answer = co_await m_apiService.get(u"/profile/me"_s);
    co_return readRecordAnswer<User>(answer);
}

QCoro::Task<std::optional<User>> ProfileService::getPublicDjProfile(qint64 djId)
{
    const JsonValue answer = co_await m_apiService.get(u"/djs/"_s + QString::number(djId) + u"/profile"_s);
    if (answer.isNull())
        co_return std::nullopt;
    co_return readRecordAnswer<User>(answer);
}

QCoro::Task<void> ProfileService::requestDjSync()
{
    return ignoringAnswer(m_apiService.post(u"/profile/me/dj/sync-sessions"_s, JsonObject()));
}

QCoro::Task<void> ProfileService::uploadProfilePicture(PickedFile file)
{
    return ignoringAnswer(m_apiService.postMultipart(u"/profile/me/picture"_s, std::move(file), u"profile_picture"_s));
}

QCoro::Task<void> ProfileService::updateProfile(QString bio, bool isDj, SocialLinkList socialLinks)
{
    const JsonObject body{{u"bio"_s, trimmedOrNull(bio)}, {u"is_dj"_s, isDj}, {u"social_links"_s, socialLinksValue(socialLinks)}};
    return ignoringAnswer(m_apiService.put(u"/profile/me"_s, body));
}

QCoro::Task<void> ProfileService::updateDriveLink(QString driveFolderLink)
{
    const JsonObject body{{u"drive_folder_link"_s, trimmedOrNull(driveFolderLink)}};
    return ignoringAnswer(m_apiService.put(u"/profile/me/dj/drive-link"_s, body));
}

QCoro::Task<void> ProfileService::updateRatingVisibility(bool isPublic)
{
    const JsonObject body{{u"is_public"_s, isPublic}};
    return ignoringAnswer(m_apiService.put(u"/profile/me/dj/settings/rating-visibility"_s, body));
}

const Provider<ProfileService> profileServiceProvider{
    "profileServiceProvider",
    [](Container &container) { return std::make_unique<ProfileService>(container.read(apiServiceProvider)); }};

} // namespace sonovela
