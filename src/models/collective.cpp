#include "models/collective.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

Collective Collective::fromJson(const QJsonObject &json)
{
    const JsonReader read(json);
    Collective collective;
    collective.m_id = read.optionalInteger("id"_L1).value_or(0);
    collective.m_name = read.optionalText("name"_L1).value_or(u"Nombre no disponible"_s);
    collective.m_imageUrl = read.optionalText("imageUrl"_L1);
    collective.m_bio = read.optionalText("bio"_L1);
    collective.m_creatorUserId = read.optionalInteger("creatorUserId"_L1).value_or(0);
    return collective;
}

} // namespace sonovela
