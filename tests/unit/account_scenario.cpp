// Signs in (after one refused attempt), renews the access token, changes the password and signs
// out against the loopback fake server, logging as the app does. test_no_secret_in_output runs it
// with every logging category on and reads all it writes.

#include "account_secrets.h"
#include "core/secret_redaction.h"
#include "services/api_service.h"
#include "services/auth_notifier.h"
#include "test_environment.h"

#include <QGuiApplication>
#include <QTest>

#include <cstdio>

using namespace sonovela;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;

namespace {

const QString email = u"oyente@sonovela.test"_s;

// Each step must really have happened, or the output proves nothing.
bool check(bool holds, const char *what)
{
    if (!holds)
        std::fprintf(stderr, "account scenario: %s did not happen\n", what);
    return holds;
}

void scriptServer(FakeHttpServer &server)
{
    const QByteArray signedIn = u"{\"access_token\":\"%1\",\"refresh_token\":\"%2\",\"token_type\":\"Bearer\"}"_s
                                    .arg(AccountSecrets::accessToken, AccountSecrets::refreshToken)
                                    .toUtf8();
    server.enqueue("POST", u"/auth/login"_s, {.status = 401, .body = R"({"error":"Credenciales incorrectas."})"});
    server.enqueue("POST", u"/auth/login"_s, {.status = 200, .body = signedIn});
    server.enqueue("GET", u"/sessions"_s, {.status = 401, .body = R"({"error":"Token de acceso caducado."})"});
    server.enqueue("GET", u"/sessions"_s, {.status = 200, .body = "[]"});
    server.answer("POST", u"/auth/refresh"_s, 200,
                  u"{\"access_token\":\"%1\"}"_s.arg(AccountSecrets::renewedAccessToken).toUtf8());
    server.answer("PUT", u"/auth/change-password"_s, 200, R"({"message":"Contraseña actualizada."})");
}

bool runScenario()
{
    TestEnvironment env;
    scriptServer(env.server);
    AuthNotifier &auth = env.container.read(authStateProvider);
    ApiService &api = env.container.read(apiServiceProvider);
    if (!check(QTest::qWaitFor([&] { return auth.state() == AuthStatus::unauthenticated; }, 5000), "start-up"))
        return false;

    const QString refused = failureOf(auth.login(email, AccountSecrets::wrongPassword));
    await(auth.login(email, AccountSecrets::currentPassword));
    await(api.get(u"/sessions"_s));
    await(auth.changePassword(AccountSecrets::currentPassword, AccountSecrets::newPassword));
    await(auth.logout());

    const auto sessions = env.server.requestsTo("GET", u"/sessions"_s);
    const auto changes = env.server.requestsTo("PUT", u"/auth/change-password"_s);
    return check(!refused.isEmpty(), "the refused sign-in")
           && check(env.server.requestsTo("POST", u"/auth/login"_s).size() == 2, "the sign-in")
           && check(env.server.requestsTo("POST", u"/auth/refresh"_s).size() == 1, "the renewal")
           && check(sessions.size() == 2
                        && sessions[1].header("Authorization") == "Bearer " + AccountSecrets::renewedAccessToken.toUtf8(),
                    "the repeated request with the renewed token")
           && check(changes.size() == 1 && changes[0].body.contains(AccountSecrets::newPassword.toUtf8()), "the password change")
           && check(auth.state() == AuthStatus::unauthenticated && !env.store->value(u"jwt_token"_s)
                        && !env.store->value(u"refresh_token"_s),
                    "the sign-out");
}

} // namespace

int main(int argc, char *argv[])
{
    // As the app starts: the redacting handler first, in front of Qt's own.
    SecretRedaction::install();
    QGuiApplication app(argc, argv);
    if (!runScenario())
        return 1;
    std::printf("account scenario complete\n");
    return 0;
}
