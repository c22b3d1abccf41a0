/*
 * Builds a Collective from a JSON object in which no member is required. An absent id or creator
 * becomes 0 and an absent name a fixed Spanish text, while image and bio stay empty optionals.
 */
#include "models/collective.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// The members read, built on first use and found in one pass over each object.
struct Keys : JsonKeySet {
    const JsonKey id{*this, u"id"_s};
    const JsonKey name{*this, u"name"_s};
    const JsonKey imageUrl{*this, u"imageUrl"_s};
    const JsonKey bio{*this, u"bio"_s};
    const JsonKey creatorUserId{*this, u"creatorUserId"_s};
};

} // namespace

Collective Collective::fromJson(const JsonObject &json)
{
    static const Keys key;
    const JsonReader read(json, key);
    Collective collective;
    // From here on an absent id and a 0 sent by the server look the same.
    collective.m_id = read.optionalInteger(key.id).value_or(0);
    collective.m_name = read.optionalText(key.name).value_or(u"Nombre no disponible"_s);
    collective.m_imageUrl = read.optionalText(key.imageUrl);
    collective.m_bio = read.optionalText(key.bio);
    collective.m_creatorUserId = read.optionalInteger(key.creatorUserId).value_or(0);
    return collective;
}

} // namespace sonovela
