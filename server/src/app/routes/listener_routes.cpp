#include "app/routes/routes.h"

#include "app/services.h"
#include "http/router.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr qsizetype maxInteractionTypeLength = 64;
// Positions beyond a day are not a DJ set.
constexpr qint64 maxProgressMs = 24LL * 60 * 60 * 1000;

QJsonObject saved()
{
    return QJsonObject{{u"message"_s, u"Registrado."_s}};
}

} // namespace

void registerListenerRoutes(Router &router, Services &services)
{
    router.get("/users/me/sessions/pending-rating", Access::User, [&](const Call &call) {
        return Reply{.status = 200, .bodyText = services.sessionRecords.pendingRating(call.userId())};
    });

    router.get("/users/me/sessions/discovered", Access::User, [&](const Call &call) {
        return Reply{200, services.sessionRecords.discovered(call.userId())};
    });

    router.get("/users/me/sessions/started", Access::User, [&](const Call &call) {
        return Reply{200, services.sessionRecords.started(call.userId())};
    });

    router.post(R"(/users/me/sessions/(\d+)/interaction)", Access::User, [&](const Call &call) {
        const qint64 sessionId = call.pathId(1);
        const QString type = call.body().text(u"interaction_type"_s, maxInteractionTypeLength);
        services.listening.recordInteraction(call.userId(), sessionId, type);
        return Reply{200, saved()};
    });

    router.post(R"(/users/me/sessions/(\d+)/progress)", Access::User, [&](const Call &call) {
        const qint64 sessionId = call.pathId(1);
        const qint64 progressMs = call.body().integer(u"progress_ms"_s, 0, maxProgressMs);
        services.listening.saveProgress(call.userId(), sessionId, progressMs);
        return Reply{200, saved()};
    });

    router.post(R"(/users/me/sessions/(\d+)/completed)", Access::User, [&](const Call &call) {
        services.listening.markCompleted(call.userId(), call.pathId(1));
        return Reply{200, saved()};
    });
}

} // namespace sonovela::server
