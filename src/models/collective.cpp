#include "models/collective.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// The members read, built on first use; each remembers where it was last found.
struct Keys {
    const JsonKey id{u"id"_s};
    const JsonKey name{u"name"_s};
    const JsonKey imageUrl{u"imageUrl"_s};
    const JsonKey bio{u"bio"_s};
    const JsonKey creatorUserId{u"creatorUserId"_s};
};

} // namespace

Collective Collective::fromJson(const QJsonObject &json)
{
    static const Keys key;
    const JsonReader read(json);
    Collective collective;
    collective.m_id = read.optionalInteger(key.id).value_or(0);
    collective.m_name = read.optionalText(key.name).value_or(u"Nombre no disponible"_s);
    collective.m_imageUrl = read.optionalText(key.imageUrl);
    collective.m_bio = read.optionalText(key.bio);
    collective.m_creatorUserId = read.optionalInteger(key.creatorUserId).value_or(0);
    return collective;
}

} // namespace sonovela
