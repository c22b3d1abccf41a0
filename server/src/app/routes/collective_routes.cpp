#include "app/routes/routes.h"

#include "app/services.h"
#include "http/router.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

// Generous bounds for reading; the collective rules check the real limits.
constexpr qsizetype maxFieldLength = 1024;

} // namespace

void registerCollectiveRoutes(Router &router, Services &services)
{
    // The list and creation paths end in "/"; the bare form is accepted too.
    router.get("/collectives/?", Access::Optional, [&](const Call &) { return Reply{200, services.users.collectives()}; });

    router.post("/collectives/?", Access::User, [&](const Call &call) {
        const JsonBody body = call.body();
        const QString name = body.text(u"name"_s, maxFieldLength);
        const QString bio = body.text(u"bio"_s, maxFieldLength);
        const QString key = body.text(u"password"_s, maxFieldLength);
        const qint64 id = services.collectives.create(call.userId(), name, bio, key);
        return Reply{201, services.users.collective(id)};
    });

    router.put(R"(/collectives/(\d+))", Access::User, [&](const Call &call) {
        const JsonBody body = call.body();
        const qint64 id = call.pathId(1);
        const QString name = body.text(u"name"_s, maxFieldLength);
        const QString bio = body.text(u"bio"_s, maxFieldLength);
        // Without "password" the key stays as it is.
        const std::optional<QString> newKey = body.has(u"password"_s) ? std::optional(body.text(u"password"_s, maxFieldLength))
                                                                      : std::nullopt;
        services.collectives.update(call.userId(), id, name, bio, newKey);
        return Reply{200,
                     QJsonObject{{u"message"_s, u"Colectivo actualizado."_s}, {u"collective"_s, services.users.collective(id)}}};
    });

    router.post(R"(/collectives/(\d+)/picture)", Access::User, [&](const Call &call) {
        const qint64 id = call.pathId(1);
        const QString fileName = services.collectives.setPicture(call.userId(), id, call.uploadedFile("collective_picture"));
        return Reply{200, QJsonObject{{u"message"_s, u"Imagen del colectivo actualizada."_s},
                                      {u"imageUrl"_s, services.urls.picture(fileName)}}};
    });

    router.del(R"(/collectives/(\d+))", Access::User, [&](const Call &call) {
        const QString name = services.collectives.remove(call.userId(), call.pathId(1));
        return Reply{200, QJsonObject{{u"message"_s, u"Colectivo \"%1\" eliminado."_s.arg(name)}}};
    });

    router.post(R"(/collectives/(\d+)/join)", Access::User, [&](const Call &call) {
        const qint64 id = call.pathId(1);
        services.collectives.join(call.userId(), id, call.body().text(u"password"_s, maxFieldLength));
        return Reply{
            200, QJsonObject{{u"message"_s, u"Te has unido al colectivo."_s}, {u"collective"_s, services.users.collective(id)}}};
    });

    router.get(R"(/collectives/(\d+)/members)", Access::User, [&](const Call &call) {
        const qint64 id = call.pathId(1);
        services.collectives.requireMember(call.userId(), id);
        return Reply{200, services.users.members(id)};
    });

    router.del(R"(/collectives/(\d+)/members/(\d+))", Access::User, [&](const Call &call) {
        const qint64 id = call.pathId(1);
        const qint64 memberId = call.pathId(2);
        services.collectives.kick(call.userId(), id, memberId);
        return Reply{200, QJsonObject{{u"message"_s, u"Miembro expulsado."_s}}};
    });
}

} // namespace sonovela::server
