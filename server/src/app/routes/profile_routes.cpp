#include "app/routes/routes.h"

#include "app/services.h"
#include "http/router.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr qsizetype maxDriveLinkLength = 500;

} // namespace

void registerProfileRoutes(Router &router, Services &services)
{
    router.get("/profile/me", Access::User, [&](const Call &call) {
        return Reply{200, services.users.ownProfile(call.userId())};
    });

    router.put("/profile/me", Access::User, [&](const Call &call) {
        const JsonBody body = call.body();
        const std::optional<QString> bio = body.nullableText(u"bio"_s, Profiles::maxBioLength);
        const bool isDj = body.boolean(u"is_dj"_s);
        const std::optional<OrderedMembers> socialLinks = body.nullableOrderedObject(u"social_links"_s);
        services.profiles.update(call.userId(), bio, isDj, socialLinks);
        return Reply{
            200, QJsonObject{{u"message"_s, u"Perfil actualizado."_s}, {u"user"_s, services.users.ownProfile(call.userId())}}};
    });

    router.post("/profile/me/picture", Access::User, [&](const Call &call) {
        const QString fileName = services.profiles.setPicture(call.userId(), call.uploadedFile("profile_picture"));
        return Reply{200, QJsonObject{{u"message"_s, u"Foto de perfil actualizada."_s},
                                      {u"profile_picture_url"_s, services.urls.picture(fileName)}}};
    });

    router.put("/profile/me/dj/drive-link", Access::User, [&](const Call &call) {
        services.profiles.setDriveFolderLink(call.userId(), call.body().nullableText(u"drive_folder_link"_s, maxDriveLinkLength));
        return Reply{200, QJsonObject{{u"message"_s, u"Carpeta de Drive actualizada."_s}}};
    });

    router.put("/profile/me/dj/settings/rating-visibility", Access::User, [&](const Call &call) {
        services.profiles.setRatingVisibility(call.userId(), call.body().boolean(u"is_public"_s));
        return Reply{200, QJsonObject{{u"message"_s, u"Visibilidad del rating actualizada."_s}}};
    });

    router.post("/profile/me/dj/sync-sessions", Access::User, [&](const Call &call) {
        const DriveSync::Result result = services.drive.synchronise(call.userId());
        return Reply{200, QJsonObject{{u"message"_s, u"Sincronización completada: %1 sesiones nuevas."_s.arg(result.imported)},
                                      {u"imported"_s, result.imported},
                                      {u"already_present"_s, result.alreadyPresent}}};
    });

    router.get("/profile/me/dj/my-sessions", Access::User, [&](const Call &call) {
        return Reply{200, services.sessionRecords.ownDjSessions(call.userId())};
    });

    router.get(R"(/djs/(\d+)/profile)", Access::Optional, [&](const Call &call) {
        return Reply{200, services.users.publicDjProfile(call.pathId(1))};
    });
}

} // namespace sonovela::server
