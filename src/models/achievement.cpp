#include "models/achievement.h"

#include "models/json_reader.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

template<typename Enum>
using NamedValue = std::pair<Enum, QLatin1StringView>;

constexpr NamedValue<RarityLevel> rarityNames[] = {
    {RarityLevel::bronce, "bronce"_L1}, {RarityLevel::plata, "plata"_L1},     {RarityLevel::oro, "oro"_L1},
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

Achievement Achievement::fromJson(const QJsonObject &json)
{
    const JsonReader read(json);
    Achievement achievement;
    achievement.m_id = read.requiredInteger("id"_L1);
    achievement.m_name = read.requiredText("name"_L1);
    achievement.m_description = read.requiredText("description"_L1);
    achievement.m_rarity = _rarityFromString(read.requiredText("rarity"_L1));
    achievement.m_achievementType = _achievementTypeFromString(read.requiredText("achievement_type"_L1));
    achievement.m_iconUrl = read.optionalText("icon_url"_L1);
    achievement.m_unlockPercentage = read.requiredNumber("unlock_percentage"_L1);
    achievement.m_isImplemented = read.requiredBoolean("is_implemented"_L1);
    achievement.m_unlockedAt = read.optionalDateTime("unlocked_at"_L1);
    return achievement;
}

RarityLevel Achievement::_rarityFromString(const QString &text)
{
    return valueNamed(text, rarityNames);
}

AchievementType Achievement::_achievementTypeFromString(const QString &text)
{
    return valueNamed(text, achievementTypeNames);
}

} // namespace sonovela
