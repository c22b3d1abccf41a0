#include "models/collective_member.h"

#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// The members read, built on first use and found in one pass over each object.
struct Keys : JsonKeySet {
    const JsonKey id{*this, u"id"_s};
    const JsonKey username{*this, u"username"_s};
    const JsonKey profilePictureUrl{*this, u"profile_picture_url"_s};
};

} // namespace

CollectiveMember CollectiveMember::fromJson(const JsonObject &json)
{
    static const Keys key;
    const JsonReader read(json, key);
    CollectiveMember member;
    member.m_id = read.requiredInteger(key.id);
    member.m_username = read.requiredText(key.username);
    member.m_profilePictureUrl = read.optionalText(key.profilePictureUrl);
    return member;
}

} // namespace sonovela
