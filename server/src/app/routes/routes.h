#pragma once

namespace sonovela::server {

class Router;
struct Services;

void registerAuthRoutes(Router &router, Services &services);
void registerSessionRoutes(Router &router, Services &services);
void registerListenerRoutes(Router &router, Services &services);
void registerProfileRoutes(Router &router, Services &services);
void registerCollectiveRoutes(Router &router, Services &services);
void registerAchievementRoutes(Router &router, Services &services);
void registerMediaRoutes(Router &router, Services &services);

} // namespace sonovela::server
