#include "services/achievement_service.h"

#include "services/api_service.h"
#include "services/list_answers.h"

using namespace Qt::StringLiterals;

namespace sonovela {

AchievementService::AchievementService(ApiService &apiService) : m_apiService(apiService) {}

QCoro::Task<QList<Achievement>> AchievementService::getAchievements()
{
    const JsonValue answer = co_await m_apiService.get(u"/achievements"_s);
    co_return readRecordListAnswer<Achievement>(answer);
}

QCoro::Task<QList<Achievement>> AchievementService::getUnlockedAchievements()
{
    const JsonValue answer = co_await m_apiService.get(u"/achievements/my-unlocked"_s);
    co_return readRecordListAnswer<Achievement>(answer);
}

const Provider<AchievementService> achievementServiceProvider{
    "achievementServiceProvider",
    [](Container &container) { return std::make_unique<AchievementService>(container.read(apiServiceProvider)); }};

} // namespace sonovela
