#include "models/started_session.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// The members read, built on first use and found in one pass over each object.
struct Keys : JsonKeySet {
    const JsonKey id{*this, u"id"_s};
    const JsonKey placeholderTitle{*this, u"placeholder_title"_s};
    const JsonKey genre{*this, u"genre"_s};
    const JsonKey driveFileId{*this, u"drive_file_id"_s};
    const JsonKey progressMs{*this, u"progress_ms"_s};
    const JsonKey lastListenedAt{*this, u"last_listened_at"_s};
};

} // namespace

StartedSession StartedSession::fromJson(const JsonObject &json)
{
    static const Keys key;
    const JsonReader read(json, key);
    StartedSession session;
    session.m_id = read.requiredInteger(key.id);
    session.m_placeholderTitle = read.requiredText(key.placeholderTitle);
    session.m_genre = read.optionalText(key.genre);
    session.m_driveFileId = read.requiredText(key.driveFileId);
    session.m_progressMs = read.optionalInteger(key.progressMs);
    session.m_lastListenedAt = read.optionalText(key.lastListenedAt);
    return session;
}

QString StartedSession::formattedProgress() const
{
    if (!m_progressMs)
        return u"--:--"_s;
    // Integer division and % truncate toward zero, as the display rule wants.
    const qint64 hours = *m_progressMs / 3'600'000;
    const qint64 minutes = *m_progressMs / 60'000 % 60;
    const qint64 seconds = *m_progressMs / 1'000 % 60;
    const auto twoDigits = [](qint64 value) { return QString::number(value).rightJustified(2, u'0'); };
    const QString minutesAndSeconds = twoDigits(minutes) + u':' + twoDigits(seconds);
    // Sets run past an hour: without the hours 1 h 5 min 30 s would read as 5 min 30 s.
    return hours > 0 ? twoDigits(hours) + u':' + minutesAndSeconds : minutesAndSeconds;
}

} // namespace sonovela
