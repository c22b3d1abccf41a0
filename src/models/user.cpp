#include "models/user.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

User User::fromJson(const QJsonObject &json)
{
    const JsonReader read(json);
    User user;
    user.m_id = read.requiredInteger("id"_L1);
    user.m_username = read.requiredText("username"_L1);
    user.m_email = read.requiredText("email"_L1);
    user.m_isDj = read.requiredBoolean("is_dj"_L1);
    user.m_profilePictureUrl = read.optionalText("profile_picture_url"_L1);
    user.m_bio = read.optionalText("bio"_L1);
    user.m_socialLinks = read.optionalObject("social_links"_L1);
    user.m_driveFolderLink = read.optionalText("drive_folder_link"_L1);
    user.m_averageDjRating = read.optionalNumber("average_dj_rating"_L1);
    user.m_djRatingIsPublic = read.optionalBoolean("dj_rating_is_public"_L1);
    user.m_createdAt = read.requiredText("created_at"_L1);
    user.m_isVip = read.optionalBoolean("is_vip"_L1).value_or(false);
    user.m_collective = read.optionalRecord<Collective>("collective"_L1);
    return user;
}

} // namespace sonovela
