#include "models/achievement.h"

#include "models/json_reader.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// The members read, built on first use and found in one pass over each object.
struct Keys : JsonKeySet {
    const JsonKey id{*this, u"id"_s};
    const JsonKey name{*this, u"name"_s};
    const JsonKey description{*this, u"description"_s};
    const JsonKey rarity{*this, u"rarity"_s};
    const JsonKey achievementType{*this, u"achievement_type"_s};
    const JsonKey iconUrl{*this, u"icon_url"_s};
    const JsonKey unlockPercentage{*this, u"unlock_percentage"_s};
    const JsonKey isImplemented{*this, u"is_implemented"_s};
    const JsonKey unlockedAt{*this, u"unlocked_at"_s};
};

template<typename Enum>
using NamedValue = std::pair<Enum, QLatin1StringView>;

constexpr NamedValue<RarityLevel> rarityNames[] = {
    {RarityLevel::bronce, "bronce"_L1},   {RarityLevel::plata, "plata"_L1},     {RarityLevel::oro, "oro"_L1},
    {RarityLevel::platino, "platino"_L1}, {RarityLevel::unknown, "unknown"_L1},
};

constexpr NamedValue<AchievementType> achievementTypeNames[] = {
    {AchievementType::oyente, "oyente"_L1},
    {AchievementType::dj, "dj"_L1},
    {AchievementType::unknown, "unknown"_L1},
};

template<typename Enum, std::size_t count>
Enum valueNamed(const QString &text, const NamedValue<Enum> (&names)[count])
{
    const QString lowered = text.toLower();
    for (const auto &[value, name] : names) {
        if (lowered == name)
            return value;
    }
    return Enum::unknown;
}

} // namespace

Achievement Achievement::fromJson(const JsonObject &json)
{
    static const Keys key;
    const JsonReader read(json, key);
    Achievement achievement;
    achievement.m_id = read.requiredInteger(key.id);
    achievement.m_name = read.requiredText(key.name);
    achievement.m_description = read.requiredText(key.description);
    achievement.m_rarity = rarityFromString(read.requiredText(key.rarity));
    achievement.m_achievementType = achievementTypeFromString(read.requiredText(key.achievementType));
    achievement.m_iconUrl = read.optionalText(key.iconUrl);
    achievement.m_unlockPercentage = read.requiredNumber(key.unlockPercentage);
    achievement.m_isImplemented = read.requiredBoolean(key.isImplemented);
    achievement.m_unlockedAt = read.optionalDateTime(key.unlockedAt);
    return achievement;
}

RarityLevel Achievement::rarityFromString(const QString &text)
{
    return valueNamed(text, rarityNames);
}

AchievementType Achievement::achievementTypeFromString(const QString &text)
{
    return valueNamed(text, achievementTypeNames);
}

} // namespace sonovela
