#include "models/anonymized_session.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

AnonymizedSession AnonymizedSession::fromJson(const QJsonObject &json)
{
    const JsonReader read(json);
    AnonymizedSession session;
    session.m_id = read.requiredInteger("id"_L1);
    session.m_driveFileId = read.requiredText("drive_file_id"_L1);
    session.m_genre = read.optionalText("genre"_L1);
    session.m_placeholderTitle = read.requiredText("placeholder_title"_L1);
    session.m_durationMs = read.optionalInteger("duration_ms"_L1);
    session.m_progressMs = read.optionalInteger("progress_ms"_L1);
    session.m_isCompleted = read.optionalBoolean("is_completed"_L1);
    return session;
}

} // namespace sonovela
