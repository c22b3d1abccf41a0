#include "services/achievement_queries.h"

#include "services/achievement_service.h"
#include "services/auth_notifier.h"

namespace sonovela {

namespace {

QCoro::Task<QList<Achievement>> fetchAllAchievements(QueryContext context)
{
    return context.read(achievementServiceProvider).getAchievements();
}

QCoro::Task<QList<Achievement>> fetchUnlockedAchievements(QueryContext context)
{
    AchievementService &achievements = context.read(achievementServiceProvider);
    if (context.watch(authStateProvider) != AuthStatus::authenticated)
        co_return QList<Achievement>();
    co_return co_await achievements.getUnlockedAchievements();
}

} // namespace

const QueryProvider<QList<Achievement>> allAchievementsProvider{"allAchievementsProvider", fetchAllAchievements};
const QueryProvider<QList<Achievement>> unlockedAchievementsProvider{"unlockedAchievementsProvider", fetchUnlockedAchievements};

} // namespace sonovela
