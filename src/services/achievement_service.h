#pragma once

#include "core/container.h"
#include "models/achievement.h"

#include <QCoroTask>
#include <QList>

namespace sonovela {

class ApiService;

// The achievements: the whole catalogue, and the ones the signed-in user has unlocked.
class AchievementService {
public:
    explicit AchievementService(ApiService &apiService);

    QCoro::Task<QList<Achievement>> getAchievements();
    QCoro::Task<QList<Achievement>> getUnlockedAchievements();

private:
    ApiService &m_apiService;
};

extern const Provider<AchievementService> achievementServiceProvider;

} // namespace sonovela
