#include "services/achievement_queries.h"

#include "services/api_service.h"
#include "services/auth_service.h"

namespace sonovela {

namespace {

QCoro::Task<QList<Achievement>> fetchAllAchievements(QueryContext context)
{
    return context.read(apiServiceProvider).getAchievements();
}

QCoro::Task<QList<Achievement>> fetchUnlockedAchievements(QueryContext context)
{
    ApiService &api = context.read(apiServiceProvider);
    if (context.watch(authStateProvider) != AuthStatus::authenticated)
        co_return QList<Achievement>();
    co_return co_await api.getUnlockedAchievements();
}

} // namespace

const QueryProvider<QList<Achievement>> allAchievementsProvider{"allAchievementsProvider", fetchAllAchievements};
const QueryProvider<QList<Achievement>> unlockedAchievementsProvider{"unlockedAchievementsProvider",
                                                                     fetchUnlockedAchievements};

} // namespace sonovela
