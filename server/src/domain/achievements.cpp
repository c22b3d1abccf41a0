#include "domain/achievements.h"

#include "base/clock.h"
#include "domain/ranking.h"
#include "media/public_urls.h"
#include "storage/database.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

enum Id : qint64 {
    FirstListen = 1,
    FirstVote,
    TenVotes,
    ThirtyVotes,
    FiveCompleted,
    CollectiveMember,
    FirstSync,
    FirstApplause,
    Founder,
    Acclaimed,
    BoothLegend,
};

constexpr qint64 acclaimedMinVotes = 5;
constexpr double acclaimedMinAverage = 8.0;

} // namespace

const std::vector<AchievementDefinition> &achievementCatalogue()
{
    static const std::vector<AchievementDefinition> catalogue = {
        {FirstListen, u"Primera Escucha"_s, u"Escucha tu primera sesión a ciegas."_s, u"bronce"_s, u"oyente"_s},
        {FirstVote, u"Primer Voto"_s, u"Valora tu primera sesión y descubre a su DJ."_s, u"bronce"_s, u"oyente"_s},
        {TenVotes, u"Crítico Constante"_s, u"Valora diez sesiones."_s, u"plata"_s, u"oyente"_s},
        {CollectiveMember, u"Espíritu de Colectivo"_s, u"Únete a un colectivo de DJs."_s, u"plata"_s, u"oyente"_s},
        {FiveCompleted, u"Maratón Sonora"_s, u"Escucha cinco sesiones hasta el final."_s, u"oro"_s, u"oyente"_s},
        {ThirtyVotes, u"Oído Absoluto"_s, u"Valora treinta sesiones."_s, u"platino"_s, u"oyente"_s},
        {FirstSync, u"Primera Sincronización"_s, u"Sincroniza tu carpeta de Drive y publica tu primera sesión."_s, u"bronce"_s,
         u"dj"_s},
        {FirstApplause, u"Primer Aplauso"_s, u"Recibe el primer voto en una de tus sesiones."_s, u"plata"_s, u"dj"_s},
        {Founder, u"Fundador"_s, u"Crea tu propio colectivo."_s, u"plata"_s, u"dj"_s},
        {Acclaimed, u"Sesión Aclamada"_s, u"Consigue una media de 8 o más con al menos cinco votos en una sesión."_s, u"oro"_s,
         u"dj"_s},
        {BoothLegend, u"Leyenda de la Cabina"_s, u"Lleva una de tus sesiones al número 1 del TOP 10."_s, u"platino"_s, u"dj"_s},
    };
    return catalogue;
}

Achievements::Achievements(Database &db, const Clock &clock, const PublicUrls &urls) : m_db(db), m_clock(clock), m_urls(urls) {}

void Achievements::unlock(qint64 userId, qint64 achievementId)
{
    m_db.execute("INSERT OR IGNORE INTO user_achievements (user_id, achievement_id, unlocked_at) VALUES (?, ?, ?)", userId,
                 achievementId, m_clock.nowText());
}

void Achievements::listened(qint64 userId)
{
    unlock(userId, FirstListen);
}

void Achievements::completed(qint64 userId)
{
    listened(userId);
    const qint64 completedCount =
        *m_db.queryInteger("SELECT COUNT(*) FROM listening WHERE user_id = ? AND completed_at IS NOT NULL", userId);
    if (completedCount >= 5)
        unlock(userId, FiveCompleted);
}

void Achievements::voted(qint64 voterId, qint64 sessionId)
{
    const qint64 votes = *m_db.queryInteger("SELECT COUNT(*) FROM votes WHERE user_id = ?", voterId);
    unlock(voterId, FirstVote);
    if (votes >= 10)
        unlock(voterId, TenVotes);
    if (votes >= 30)
        unlock(voterId, ThirtyVotes);
    rewardSessionDj(sessionId);
}

void Achievements::rewardSessionDj(qint64 sessionId)
{
    Statement session = m_db.prepare(
        "SELECT s.dj_id, COUNT(v.stars), AVG(v.stars) FROM sessions s JOIN votes v ON v.session_id = s.id "
        "WHERE s.id = ? GROUP BY s.id");
    session.bindAll(sessionId);
    if (!session.next())
        return;
    const qint64 djId = session.integer(0);
    unlock(djId, FirstApplause);
    if (session.integer(1) >= acclaimedMinVotes && session.real(2) >= acclaimedMinAverage)
        unlock(djId, Acclaimed);

    // The vote may have changed the leader; whoever leads now earns the top spot.
    Statement leader = m_db.prepare("SELECT s.dj_id FROM (" + std::string(topSessionsSql)
                                    + ") ranked JOIN sessions s ON s.id = ranked.session_id LIMIT 1");
    if (leader.next())
        unlock(leader.integer(0), BoothLegend);
}

void Achievements::joinedCollective(qint64 userId)
{
    unlock(userId, CollectiveMember);
}

void Achievements::foundedCollective(qint64 userId)
{
    unlock(userId, Founder);
    joinedCollective(userId);
}

void Achievements::synchronised(qint64 djId, int importedSessions)
{
    if (importedSessions > 0)
        unlock(djId, FirstSync);
}

QJsonObject Achievements::entryJson(const AchievementDefinition &definition, qint64 totalUsers) const
{
    const qint64 unlockedBy = *m_db.queryInteger("SELECT COUNT(*) FROM user_achievements WHERE achievement_id = ?",
                                                 definition.id);
    const double percentage = totalUsers == 0 ? 0.0 : std::round(1000.0 * double(unlockedBy) / double(totalUsers)) / 10.0;
    return QJsonObject{
        {u"id"_s, definition.id},
        {u"name"_s, definition.name},
        {u"description"_s, definition.description},
        {u"rarity"_s, definition.rarity},
        {u"achievement_type"_s, definition.achievementType},
        {u"icon_url"_s, m_urls.achievementIcon(definition.id)},
        {u"unlock_percentage"_s, percentage},
        {u"is_implemented"_s, true},
    };
}

QJsonArray Achievements::catalogueJson() const
{
    const qint64 totalUsers = *m_db.queryInteger("SELECT COUNT(*) FROM users");
    QJsonArray entries;
    for (const AchievementDefinition &definition : achievementCatalogue())
        entries.append(entryJson(definition, totalUsers));
    return entries;
}

QJsonArray Achievements::unlockedJson(qint64 userId) const
{
    const qint64 totalUsers = *m_db.queryInteger("SELECT COUNT(*) FROM users");
    Statement unlocked = m_db.prepare(
        "SELECT achievement_id, unlocked_at FROM user_achievements WHERE user_id = ? ORDER BY unlocked_at, achievement_id");
    unlocked.bindAll(userId);
    QJsonArray entries;
    const auto &catalogue = achievementCatalogue();
    while (unlocked.next()) {
        const qint64 id = unlocked.integer(0);
        const auto definition = std::find_if(catalogue.begin(), catalogue.end(),
                                             [id](const AchievementDefinition &entry) { return entry.id == id; });
        if (definition == catalogue.end())
            continue;
        QJsonObject entry = entryJson(*definition, totalUsers);
        entry.insert(u"unlocked_at"_s, unlocked.text(1));
        entries.append(entry);
    }
    return entries;
}

} // namespace sonovela::server
