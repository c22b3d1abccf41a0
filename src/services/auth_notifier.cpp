#include "services/auth_notifier.h"

#include "core/core_providers.h"
#include "core/secret_redaction.h"
#include "services/api_failure.h"
#include "services/api_service.h"
#include "services/player/player_notifier.h"
#include "services/secure_store.h"
#include "services/sign_in_generation.h"
#include "services/signal_or_destruction.h"

#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

const QString accessTokenKey = QString::fromLatin1(tokenKeys::accessToken);
const QString refreshTokenKey = QString::fromLatin1(tokenKeys::refreshToken);
const QString tokensKeptText = u"No se pudo borrar tu sesión del llavero del sistema. Borra las entradas de "
                               u"Sonovela en el gestor de contraseñas, o la app volverá a entrar sin pedir tu "
                               u"contraseña."_s;
constexpr int tokensKeptDurationMs = 10000;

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
    : StateNotifier(AuthStatus::unknown), m_container(container), m_apiService(container.read(apiServiceProvider)),
      m_storage(container.read(secureStorageProvider)), m_signIn(container.read(signInGenerationProvider))
{
    m_signIn.setExpiredSessionHandler([this] { return logout(); });
    checkInitialStatus();
}

AuthNotifier::~AuthNotifier()
{
    m_signIn.setExpiredSessionHandler({});
}

QCoro::Task<void> AuthNotifier::checkInitialStatus()
{
    QPointer<AuthNotifier> self(this);
    setState(AuthStatus::loading);
    const bool signedIn = co_await verifyStoredSignIn();
    if (self)
        setState(signedIn ? AuthStatus::authenticated : AuthStatus::unauthenticated);
}

QCoro::Task<void> AuthNotifier::recheckStoredSignIn()
{
    if (!m_serverUnreachable || state() != AuthStatus::unauthenticated)
        co_return;
    QPointer<AuthNotifier> self(this);
    const bool signedIn = co_await verifyStoredSignIn();
    if (self && signedIn && state() == AuthStatus::unauthenticated)
        setState(AuthStatus::authenticated);
}

QCoro::Task<bool> AuthNotifier::verifyStoredSignIn()
{
    QPointer<AuthNotifier> self(this);
    bool signedIn = false;
    bool unreachable = false;
    try {
        const std::optional<QString> token = co_await m_storage.read(accessTokenKey);
        if (self && token && !token->isEmpty()) {
            co_await m_apiService.get(u"/profile/me"_s);
            signedIn = true;
        }
    } catch (const ApiFailure &failure) {
        unreachable = isConnectionFailure(failure);
    } catch (...) {
        // A refused token or a malformed answer mean signed out.
    }
    // A sign-in typed meanwhile has decided already.
    if (self && state() != AuthStatus::authenticated)
        setServerUnreachable(unreachable);
    co_return signedIn;
}

void AuthNotifier::setServerUnreachable(bool unreachable)
{
    if (std::exchange(m_serverUnreachable, unreachable) != unreachable)
        Q_EMIT serverUnreachableChanged();
}

QCoro::Task<void> AuthNotifier::login(QString email, QString password)
{
    QPointer<AuthNotifier> self(this);
    // Bodies are built before the await: GCC 12 miscompiles braced lists inside co_await.
    const JsonObject body{{u"email"_s, email}, {u"password"_s, password}};
    const JsonValue answer = co_await m_apiService.post(u"/auth/login"_s, body, ApiService::TokenRenewal::Never);
    const auto accessToken = presentMember(answer, u"access_token"_s);
    const auto refreshToken = presentMember(answer, u"refresh_token"_s);
    if (!accessToken || !refreshToken || !accessToken->isString() || !refreshToken->isString())
        throw ApiFailure(u"Respuesta inesperada del servidor."_s);
    if (!self)
        co_return;
    SecretRedaction::add(accessToken->toString());
    SecretRedaction::add(refreshToken->toString());
    // Whatever an earlier sign-in still has under way (a renewal, a sign-out) ends here.
    m_signIn.advance();
    const SignInGeneration::Number generation = m_signIn.current();
    co_await m_storage.write(accessTokenKey, accessToken->toString());
    if (!self)
        co_return;
    co_await m_storage.write(refreshTokenKey, refreshToken->toString());
    if (!self || !m_signIn.isCurrent(generation))
        co_return;
    setServerUnreachable(false);
    setState(AuthStatus::authenticated);
}

QCoro::Task<RegistrationResult> AuthNotifier::registerUser(QString username, QString email, QString password, bool isDj)
{
    try {
        const JsonObject body{{u"username"_s, username}, {u"email"_s, email}, {u"password"_s, password}, {u"is_dj"_s, isDj}};
        const JsonValue answer = co_await m_apiService.post(u"/auth/register"_s, body, ApiService::TokenRenewal::Never);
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
    if (m_signingOut) {
        co_await SignalOrDestruction(this, &AuthNotifier::signOutEnded);
        co_return;
    }
    m_signingOut = true;
    const auto ended = qScopeGuard([self] {
        if (self) {
            self->m_signingOut = false;
            Q_EMIT self->signOutEnded();
        }
    });
    // Playback stops first, so its stop-time reports still go out with the user's tokens.
    co_await m_container.read(playerProvider).stop();
    if (!self)
        co_return;
    // Before anything is deleted: no renewal, repeated request or report of this sign-in acts after this.
    m_signIn.advance();
    const SignInGeneration::Number signedOut = m_signIn.current();
    const bool accessTokenGone = co_await m_storage.remove(accessTokenKey);
    if (!self)
        co_return;
    const bool refreshTokenGone = co_await m_storage.remove(refreshTokenKey);
    // A sign-in made meanwhile stays, with tokens of its own.
    if (!self || !m_signIn.isCurrent(signedOut))
        co_return;
    setServerUnreachable(false);
    setState(AuthStatus::unauthenticated);
    // The next start would sign this user in again: only the user can remove what the keyring kept.
    if (!accessTokenGone || !refreshTokenGone)
        m_container.read(messengerProvider).show(tokensKeptText, Messenger::Kind::Failure, tokensKeptDurationMs);
}

QCoro::Task<void> AuthNotifier::changePassword(QString currentPassword, QString newPassword)
{
    const JsonObject body{{u"current_password"_s, currentPassword}, {u"new_password"_s, newPassword}};
    co_await m_apiService.put(u"/auth/change-password"_s, body, ApiService::TokenRenewal::Never);
}

const Provider<AuthNotifier> authStateProvider{"authStateProvider",
                                               [](Container &container) { return std::make_unique<AuthNotifier>(container); }};

} // namespace sonovela
