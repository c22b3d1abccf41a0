#pragma once

#include "models/json_value.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace sonovela {

// Declared in this order on purpose: a text maps to the first value whose name it matches.
enum class RarityLevel { bronce, plata, oro, platino, unknown };
enum class AchievementType { oyente, dj, unknown };

// An achievement of the catalogue, or one the user has unlocked (then unlockedAt is set).
class Achievement {
public:
    static Achievement fromJson(const JsonObject &json);

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &description() const { return m_description; }
    RarityLevel rarity() const { return m_rarity; }
    AchievementType achievementType() const { return m_achievementType; }
    const std::optional<QString> &iconUrl() const { return m_iconUrl; }
    double unlockPercentage() const { return m_unlockPercentage; }
    bool isImplemented() const { return m_isImplemented; }
    const std::optional<QDateTime> &unlockedAt() const { return m_unlockedAt; }

    friend bool operator==(const Achievement &, const Achievement &) = default;

private:
    Achievement() = default;

    // Case-insensitive; a name the app does not know is `unknown`, never a failure.
    static RarityLevel rarityFromString(const QString &text);
    static AchievementType achievementTypeFromString(const QString &text);

    qint64 m_id = 0;
    QString m_name;
    QString m_description;
    RarityLevel m_rarity = RarityLevel::unknown;
    AchievementType m_achievementType = AchievementType::unknown;
    std::optional<QString> m_iconUrl;
    double m_unlockPercentage = 0.0;
    bool m_isImplemented = false;
    std::optional<QDateTime> m_unlockedAt;
};

} // namespace sonovela
