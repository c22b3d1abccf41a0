/*
 * Reads an AnonymizedSession from a JSON object through a static key set and a JsonReader. The id,
 * file id and placeholder title are required, while the other members go into the record as
 * optionals without a default.
 */
#include "models/anonymized_session.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// The members read, built on first use and found in one pass over each object.
struct Keys : JsonKeySet {
    const JsonKey id{*this, u"id"_s};
    const JsonKey driveFileId{*this, u"drive_file_id"_s};
    const JsonKey genre{*this, u"genre"_s};
    const JsonKey placeholderTitle{*this, u"placeholder_title"_s};
    const JsonKey durationMs{*this, u"duration_ms"_s};
    const JsonKey progressMs{*this, u"progress_ms"_s};
    const JsonKey isCompleted{*this, u"is_completed"_s};
};

} // namespace

AnonymizedSession AnonymizedSession::fromJson(const JsonObject &json)
{
    // The set stores the addresses of its keys and each key the address of its set, so the struct
    // has to stay in one place.
    static const Keys key;
    const JsonReader read(json, key);
    AnonymizedSession session;
    session.m_id = read.requiredInteger(key.id);
    session.m_driveFileId = read.requiredText(key.driveFileId);
    session.m_genre = read.optionalText(key.genre);
    session.m_placeholderTitle = read.requiredText(key.placeholderTitle);
    session.m_durationMs = read.optionalInteger(key.durationMs);
    session.m_progressMs = read.optionalInteger(key.progressMs);
    session.m_isCompleted = read.optionalBoolean(key.isCompleted);
    return session;
}

} // namespace sonovela
