#include "models/user.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// The members read, built on first use and found in one pass over each object.
struct Keys : JsonKeySet {
    const JsonKey id{*this, u"id"_s};
    const JsonKey username{*this, u"username"_s};
    const JsonKey email{*this, u"email"_s};
    const JsonKey isDj{*this, u"is_dj"_s};
    const JsonKey profilePictureUrl{*this, u"profile_picture_url"_s};
    const JsonKey bio{*this, u"bio"_s};
    const JsonKey socialLinks{*this, u"social_links"_s};
    const JsonKey driveFolderLink{*this, u"drive_folder_link"_s};
    const JsonKey averageDjRating{*this, u"average_dj_rating"_s};
    const JsonKey djRatingIsPublic{*this, u"dj_rating_is_public"_s};
    const JsonKey createdAt{*this, u"created_at"_s};
    const JsonKey isVip{*this, u"is_vip"_s};
    const JsonKey collective{*this, u"collective"_s};
};

} // namespace

User User::fromJson(const JsonObject &json)
{
    static const Keys key;
    const JsonReader read(json, key);
    User user;
    user.m_id = read.requiredInteger(key.id);
    user.m_username = read.requiredText(key.username);
    user.m_email = read.requiredText(key.email);
    user.m_isDj = read.requiredBoolean(key.isDj);
    user.m_profilePictureUrl = read.optionalText(key.profilePictureUrl);
    user.m_bio = read.optionalText(key.bio);
    user.m_socialLinks = read.optionalObject(key.socialLinks);
    user.m_driveFolderLink = read.optionalText(key.driveFolderLink);
    user.m_averageDjRating = read.optionalNumber(key.averageDjRating);
    user.m_djRatingIsPublic = read.optionalBoolean(key.djRatingIsPublic);
    user.m_createdAt = read.requiredText(key.createdAt);
    user.m_isVip = read.optionalBoolean(key.isVip).value_or(false);
    user.m_collective = read.optionalRecord<Collective>(key.collective);
    return user;
}

} // namespace sonovela
