#include "app/routes/routes.h"

#include "app/services.h"
#include "base/api_error.h"
#include "http/router.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

// Generous bounds for reading; the account rules check the real limits.
constexpr qsizetype maxFieldLength = 1024;

} // namespace

void registerAuthRoutes(Router &router, Services &services)
{
    router.post("/auth/register", Access::Anonymous, [&](const Call &call) {
        const JsonBody body = call.body();
        const qint64 userId = services.accounts.registerFrom(
            call.client(), {body.text(u"username"_s, maxFieldLength), body.text(u"email"_s, maxFieldLength),
                            body.text(u"password"_s, maxFieldLength), body.boolean(u"is_dj"_s)});
        return Reply{201, QJsonObject{{u"message"_s, u"Registro exitoso. Ya puedes iniciar sesión."_s},
                                      {u"user"_s, services.users.ownProfile(userId)}}};
    });

    router.post("/auth/login", Access::Anonymous, [&](const Call &call) {
        const JsonBody body = call.body();
        const QString email = body.text(u"email"_s, maxFieldLength);
        const QString password = body.text(u"password"_s, maxFieldLength);
        const qint64 userId = services.accounts.authenticate(email, password, call.client());
        const TokenService::SignIn signIn = services.tokens.openSignIn(userId);
        return Reply{200, QJsonObject{{u"access_token"_s, services.tokens.issueAccessToken({userId, signIn.id})},
                                      {u"refresh_token"_s, signIn.refreshToken},
                                      {u"token_type"_s, u"Bearer"_s}}};
    });

    // The refresh token comes as the bearer credential; the body is not read.
    router.post("/auth/refresh", Access::Anonymous, [&](const Call &call) {
        const std::optional<QString> refreshToken = call.bearer();
        const std::optional<TokenService::Grant> grant = refreshToken ? services.tokens.redeemRefreshToken(*refreshToken)
                                                                      : std::nullopt;
        if (!grant)
            throw ApiError::unauthorized(u"El refresh token no es válido o ha caducado."_s);
        return Reply{200, QJsonObject{{u"access_token"_s, services.tokens.issueAccessToken(*grant)}}};
    });

    router.put("/auth/change-password", Access::User, [&](const Call &call) {
        const JsonBody body = call.body();
        const QString currentPassword = body.text(u"current_password"_s, maxFieldLength);
        const QString newPassword = body.text(u"new_password"_s, maxFieldLength);
        services.accounts.changePassword(call.userId(), currentPassword, newPassword);
        // The other sign-ins end; this one stays, so the user is not signed out here.
        if (const std::optional<TokenService::Grant> current = services.tokens.verifyAccessToken(*call.bearer()))
            services.tokens.endOtherSignIns(call.userId(), current->signInId);
        return Reply{200, QJsonObject{{u"message"_s, u"Contraseña actualizada."_s}}};
    });
}

} // namespace sonovela::server
