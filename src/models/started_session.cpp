#include "models/started_session.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

StartedSession StartedSession::fromJson(const QJsonObject &json)
{
    const JsonReader read(json);
    StartedSession session;
    session.m_id = read.requiredInteger("id"_L1);
    session.m_placeholderTitle = read.requiredText("placeholder_title"_L1);
    session.m_genre = read.optionalText("genre"_L1);
    session.m_driveFileId = read.requiredText("drive_file_id"_L1);
    session.m_progressMs = read.optionalInteger("progress_ms"_L1);
    session.m_lastListenedAt = read.optionalText("last_listened_at"_L1);
    return session;
}

QString StartedSession::formattedProgress() const
{
    if (!m_progressMs)
        return u"--:--"_s;
    // Integer division and % truncate toward zero, as the display rule wants.
    const qint64 minutes = *m_progressMs / 60'000 % 60;
    const qint64 seconds = *m_progressMs / 1'000 % 60;
    const auto twoDigits = [](qint64 value) { return QString::number(value).rightJustified(2, u'0'); };
    return twoDigits(minutes) + u':' + twoDigits(seconds);
}

} // namespace sonovela
