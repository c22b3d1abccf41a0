#include "app/routes/routes.h"

#include "app/services.h"
#include "http/router.h"

namespace sonovela::server {

void registerAchievementRoutes(Router &router, Services &services)
{
    router.get("/achievements", Access::Optional, [&](const Call &) {
        return Reply{200, services.achievements.catalogueJson()};
    });

    router.get("/achievements/my-unlocked", Access::User, [&](const Call &call) {
        return Reply{200, services.achievements.unlockedJson(call.userId())};
    });
}

} // namespace sonovela::server
