#include "app/routes/routes.h"

#include "app/services.h"
#include "base/api_error.h"
#include "http/router.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr qsizetype maxGenreLength = 100;
constexpr qsizetype maxDriveFileIdLength = 200;

} // namespace

void registerSessionRoutes(Router &router, Services &services)
{
    router.get("/sessions", Access::User, [&](const Call &call) {
        return Reply{.status = 200, .bodyText = services.sessionRecords.discovery(call.userId())};
    });

    router.get("/sessions/top10", Access::Optional, [&](const Call &call) {
        return Reply{200, services.sessionRecords.top10(call.viewer())};
    });

    router.get(R"(/sessions/(\d+)/details)", Access::User, [&](const Call &call) {
        return Reply{200, services.sessionRecords.details(call.pathId(1), call.userId())};
    });

    router.post(R"(/sessions/(\d+)/vote)", Access::User, [&](const Call &call) {
        const qint64 sessionId = call.pathId(1);
        const int stars = int(call.body().integer(u"stars"_s, 1, 10));
        const Listening::VoteResult result = services.listening.vote(call.userId(), sessionId, stars);
        return Reply{201, QJsonObject{{u"message"_s, u"¡Voto registrado!"_s},
                                      {u"average_rating"_s, result.averageRating},
                                      {u"total_votes"_s, result.totalVotes}}};
    });

    router.patch(R"(/sessions/(\d+))", Access::User, [&](const Call &call) {
        const qint64 sessionId = call.pathId(1);
        services.sessions.updateGenre(call.userId(), sessionId, call.body().text(u"genre"_s, maxGenreLength));
        return Reply{200, QJsonObject{{u"message"_s, u"Género actualizado."_s},
                                      {u"session"_s, services.sessionRecords.details(sessionId, call.userId())}}};
    });

    router.get(R"(/sessions/stream_url/(.+))", Access::User, [&](const Call &call) {
        const QString driveFileId = call.pathText(1);
        const std::optional<Sessions::Audio> audio =
            driveFileId.size() > maxDriveFileIdLength ? std::nullopt : services.sessions.audioOf(driveFileId);
        if (!audio)
            throw ApiError::notFound(u"No existe ningún audio con ese identificador."_s);
        services.listening.recordStreamIssued(call.userId(), audio->sessionId);
        const TokenService::StreamSignature signature = services.tokens.signStream(driveFileId);
        return Reply{200,
                     QJsonObject{{u"stream_url"_s, services.urls.stream(driveFileId, signature.expiresAt, signature.signature)}}};
    });
}

} // namespace sonovela::server
