/*
 * Reads a DetailedSession from a JSON object, one member per field, through a static key set and a
 * JsonReader. The members are of three kinds: required ones, optional ones that stay std::optional
 * so that callers can see the absence, and optional ones replaced at once by a default, namely the
 * average rating, the vote count and the VIP flag.
 */
#include "models/detailed_session.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// The members read, built on first use and found in one pass over each object.
struct Keys : JsonKeySet {
    // Members are initialised in declaration order, after the JsonKeySet base, so `*this` is
    // already a usable set and the slots follow this list: id gets 0, title 1, and isCompleted 19.
    const JsonKey id{*this, u"id"_s};
    const JsonKey title{*this, u"title"_s};
    const JsonKey driveFileId{*this, u"drive_file_id"_s};
    const JsonKey driveFileName{*this, u"drive_file_name"_s};
    const JsonKey genre{*this, u"genre"_s};
    const JsonKey averageRating{*this, u"average_rating"_s};
    const JsonKey totalVotes{*this, u"total_votes"_s};
    const JsonKey status{*this, u"status"_s};
    const JsonKey createdAt{*this, u"created_at"_s};
    const JsonKey djId{*this, u"dj_id"_s};
    const JsonKey djUsername{*this, u"dj_username"_s};
    const JsonKey djProfilePictureUrl{*this, u"dj_profile_picture_url"_s};
    const JsonKey djAverageRating{*this, u"dj_average_rating"_s};
    const JsonKey djRatingIsPublic{*this, u"dj_rating_is_public"_s};
    const JsonKey djIsVip{*this, u"dj_is_vip"_s};
    const JsonKey userGivenRating{*this, u"user_given_rating"_s};
    const JsonKey playCount{*this, u"play_count"_s};
    const JsonKey durationMs{*this, u"duration_ms"_s};
    const JsonKey progressMs{*this, u"progress_ms"_s};
    const JsonKey isCompleted{*this, u"is_completed"_s};
};

} // namespace

DetailedSession DetailedSession::fromJson(const JsonObject &json)
{
    static const Keys key;
    const JsonReader read(json, key);
    DetailedSession session;
    session.m_id = read.requiredInteger(key.id);
    session.m_title = read.requiredText(key.title);
    session.m_driveFileId = read.requiredText(key.driveFileId);
    session.m_driveFileName = read.optionalText(key.driveFileName);
    session.m_genre = read.optionalText(key.genre);
    // An absent average becomes 0.0, so the field alone cannot tell it from a true average of
    // zero.
    session.m_averageRating = read.optionalNumber(key.averageRating).value_or(0.0);
    session.m_totalVotes = read.optionalInteger(key.totalVotes).value_or(0);
    session.m_status = read.requiredText(key.status);
    // Read as plain text, so no date format is checked here.
    session.m_createdAt = read.requiredText(key.createdAt);
    session.m_djId = read.requiredInteger(key.djId);
    session.m_djUsername = read.optionalText(key.djUsername);
    session.m_djProfilePictureUrl = read.optionalText(key.djProfilePictureUrl);
    // No default, unlike the session's own average above: an absent DJ average stays distinct from
    // 0.0.
    session.m_djAverageRating = read.optionalNumber(key.djAverageRating);
    session.m_djRatingIsPublic = read.optionalBoolean(key.djRatingIsPublic);
    session.m_djIsVip = read.optionalBoolean(key.djIsVip).value_or(false);
    session.m_userGivenRating = read.optionalInteger(key.userGivenRating);
    session.m_playCount = read.optionalInteger(key.playCount);
    session.m_durationMs = read.optionalInteger(key.durationMs);
    session.m_progressMs = read.optionalInteger(key.progressMs);
    session.m_isCompleted = read.optionalBoolean(key.isCompleted);
    return session;
}

} // namespace sonovela
