#include "models/detailed_session.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

DetailedSession DetailedSession::fromJson(const QJsonObject &json)
{
    const JsonReader read(json);
    DetailedSession session;
    session.m_id = read.requiredInteger("id"_L1);
    session.m_title = read.requiredText("title"_L1);
    session.m_driveFileId = read.requiredText("drive_file_id"_L1);
    session.m_driveFileName = read.optionalText("drive_file_name"_L1);
    session.m_genre = read.optionalText("genre"_L1);
    session.m_averageRating = read.optionalNumber("average_rating"_L1).value_or(0.0);
    session.m_totalVotes = read.optionalInteger("total_votes"_L1).value_or(0);
    session.m_status = read.requiredText("status"_L1);
    session.m_createdAt = read.requiredText("created_at"_L1);
    session.m_djId = read.requiredInteger("dj_id"_L1);
    session.m_djUsername = read.optionalText("dj_username"_L1);
    session.m_djProfilePictureUrl = read.optionalText("dj_profile_picture_url"_L1);
    session.m_djAverageRating = read.optionalNumber("dj_average_rating"_L1);
    session.m_djRatingIsPublic = read.optionalBoolean("dj_rating_is_public"_L1);
    session.m_djIsVip = read.optionalBoolean("dj_is_vip"_L1).value_or(false);
    session.m_userGivenRating = read.optionalInteger("user_given_rating"_L1);
    session.m_playCount = read.optionalInteger("play_count"_L1);
    session.m_durationMs = read.optionalInteger("duration_ms"_L1);
    session.m_progressMs = read.optionalInteger("progress_ms"_L1);
    session.m_isCompleted = read.optionalBoolean("is_completed"_L1);
    return session;
}

} // namespace sonovela
