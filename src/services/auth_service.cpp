#include "services/auth_service.h"

#include "core/secret_redaction.h"
#include "services/api_failure.h"
#include "services/api_service.h"
#include "services/player/player_notifier.h"
#include "services/secure_store.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

const QString accessTokenKey = QString::fromLatin1(tokenKeys::accessToken);
const QString refreshTokenKey = QString::fromLatin1(tokenKeys::refreshToken);

// A member that is neither absent nor null.
std::optional<JsonValue> presentMember(const JsonValue &answer, const QString &name)
{
    const JsonValue value = answer.toObject().value(name);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

QString registrationFailureText(const JsonValue &answer)
{
    for (const auto &member : {u"error"_s, u"msg"_s}) {
        if (const auto message = presentMember(answer, member))
            return ApiFailure(*message).messageText();
    }
    return u"Error en el registro."_s;
}

} // namespace

AuthNotifier::AuthNotifier(Container &container)
    : StateNotifier(AuthStatus::unknown)
    , m_container(container)
    , m_apiService(container.read(apiServiceProvider))
    , m_storage(container.read(secureStorageProvider))
{
    checkInitialStatus();
}

QCoro::Task<void> AuthNotifier::checkInitialStatus()
{
    QPointer<AuthNotifier> self(this);
    setState(AuthStatus::loading);
    bool signedIn = false;
    try {
        const std::optional<QString> token = co_await m_storage.read(accessTokenKey);
        if (self && token && !token->isEmpty()) {
            co_await m_apiService.get(u"/profile/me"_s);
            signedIn = true;
        }
    } catch (...) {
        // An unreachable server, a refused token or a malformed answer all mean signed out.
    }
    if (self)
        setState(signedIn ? AuthStatus::authenticated : AuthStatus::unauthenticated);
}

QCoro::Task<void> AuthNotifier::login(QString email, QString password)
{
    QPointer<AuthNotifier> self(this);
    // Bodies are built before the await: GCC 12 miscompiles braced lists inside co_await.
    const JsonObject body{{u"email"_s, email}, {u"password"_s, password}};
    const JsonValue answer = co_await m_apiService.post(u"/auth/login"_s, body, ApiService::TokenRenewal::never);
    const auto accessToken = presentMember(answer, u"access_token"_s);
    const auto refreshToken = presentMember(answer, u"refresh_token"_s);
    if (!accessToken || !refreshToken || !accessToken->isString() || !refreshToken->isString())
        throw ApiFailure(u"Respuesta inesperada del servidor."_s);
    if (!self)
        co_return;
    SecretRedaction::add(accessToken->toString());
    SecretRedaction::add(refreshToken->toString());
    co_await m_storage.write(accessTokenKey, accessToken->toString());
    if (!self)
        co_return;
    co_await m_storage.write(refreshTokenKey, refreshToken->toString());
    if (self)
        setState(AuthStatus::authenticated);
}

QCoro::Task<RegistrationResult> AuthNotifier::registerUser(QString username, QString email, QString password,
                                                           bool isDj)
{
    try {
        const JsonObject body{
            {u"username"_s, username}, {u"email"_s, email}, {u"password"_s, password}, {u"is_dj"_s, isDj}};
        const JsonValue answer = co_await m_apiService.post(u"/auth/register"_s, body, ApiService::TokenRenewal::never);
        if (answer.isObject() && presentMember(answer, u"user"_s)) {
            const auto message = presentMember(answer, u"message"_s);
            co_return RegistrationResult{true, message ? ApiFailure(*message).messageText() : u"Registro exitoso."_s};
        }
        co_return RegistrationResult{false, registrationFailureText(answer)};
    } catch (...) {
        co_return RegistrationResult{false, withoutExceptionPrefix(describeException(std::current_exception()))};
    }
}

QCoro::Task<void> AuthNotifier::logout()
{
    QPointer<AuthNotifier> self(this);
    // Playback stops first, so its stop-time reports still go out with the user's tokens.
    co_await m_container.read(playerProvider).stop();
    if (!self)
        co_return;
    co_await m_storage.remove(accessTokenKey);
    if (!self)
        co_return;
    co_await m_storage.remove(refreshTokenKey);
    if (self)
        setState(AuthStatus::unauthenticated);
}

QCoro::Task<void> AuthNotifier::changePassword(QString currentPassword, QString newPassword)
{
    const JsonObject body{{u"current_password"_s, currentPassword}, {u"new_password"_s, newPassword}};
    co_await m_apiService.put(u"/auth/change-password"_s, body, ApiService::TokenRenewal::never);
}

const Provider<AuthNotifier> authStateProvider{
    "authStateProvider", [](Container &container) { return std::make_unique<AuthNotifier>(container); }};

} // namespace sonovela
