#pragma once

#include <QJsonArray>
#include <QString>

#include <vector>

namespace sonovela::server {

class Clock;
class Database;
class PublicUrls;

struct AchievementDefinition {
    qint64 id;
    QString name;
    QString description;
    QString rarity;          // bronce, plata, oro, platino
    QString achievementType; // oyente, dj
};

const std::vector<AchievementDefinition> &achievementCatalogue();

// Unlocks achievements when the events that earn them happen; each unlocks once per user.
class Achievements {
public:
    Achievements(Database &db, const Clock &clock, const PublicUrls &urls);

    void listened(qint64 userId);
    void completed(qint64 userId);
    void voted(qint64 voterId, qint64 sessionId);
    void joinedCollective(qint64 userId);
    void foundedCollective(qint64 userId);
    void synchronised(qint64 djId, int importedSessions);

    QJsonArray catalogueJson() const;
    QJsonArray unlockedJson(qint64 userId) const;

private:
    void unlock(qint64 userId, qint64 achievementId);
    void rewardSessionDj(qint64 sessionId);
    QJsonObject entryJson(const AchievementDefinition &definition, qint64 totalUsers) const;

    Database &m_db;
    const Clock &m_clock;
    const PublicUrls &m_urls;
};

} // namespace sonovela::server
