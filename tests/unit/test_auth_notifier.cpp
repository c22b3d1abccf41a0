#include "services/auth_notifier.h"
#include "test_environment.h"

#include <QTcpServer>
#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(sonovela::AuthStatus)

namespace {

// Every state the notifier publishes, from its creation on.
struct StateRecorder {
    explicit StateRecorder(AuthNotifier &notifier) : notifier(notifier)
    {
        states << notifier.state();
        QObject::connect(&notifier, &StateNotifierBase::stateChanged, &context, [this] { states << this->notifier.state(); });
    }
    AuthNotifier &notifier;
    QObject context;
    QList<AuthStatus> states;
};

} // namespace

class TestAuthNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpCheck_data()
    {
        QTest::addColumn<std::optional<QString>>("storedToken");
        QTest::addColumn<int>("profileStatus"); // 0: server unreachable
        QTest::addColumn<int>("expectedProfileRequests");
        QTest::addColumn<AuthStatus>("expectedState");

        QTest::newRow("no token") << std::optional<QString>() << 200 << 0 << AuthStatus::unauthenticated;
        QTest::newRow("empty token") << std::optional<QString>(u""_s) << 200 << 0 << AuthStatus::unauthenticated;
        QTest::newRow("valid token") << std::optional<QString>(u"access-token-1"_s) << 200 << 1 << AuthStatus::authenticated;
        QTest::newRow("server refuses the profile")
            << std::optional<QString>(u"access-token-1"_s) << 500 << 1 << AuthStatus::unauthenticated;
        QTest::newRow("server unreachable") << std::optional<QString>(u"access-token-1"_s) << 0 << 0
                                            << AuthStatus::unauthenticated;
    }

    void startUpCheck()
    {
        QFETCH(std::optional<QString>, storedToken);
        QFETCH(int, profileStatus);
        QFETCH(int, expectedProfileRequests);
        QFETCH(AuthStatus, expectedState);

        TestEnvironment env;
        if (storedToken)
            env.store->setValue(u"jwt_token"_s, *storedToken);
        env.store->setValue(u"refresh_token"_s, u"refresh-token-1"_s);
        QTcpServer closed;
        if (profileStatus == 0) {
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            env.baseUrl = QUrl(u"http://127.0.0.1:%1"_s.arg(closed.serverPort()));
            closed.close();
        } else {
            env.server.answer("GET", u"/profile/me"_s, profileStatus, R"({"id":1})");
        }

        AuthNotifier &auth = env.container.read(authStateProvider);
        StateRecorder recorder(auth);
        QTRY_COMPARE(auth.state(), expectedState);

        // The in-memory store answers at once, so only a check that asks the server is seen loading.
        if (expectedProfileRequests > 0)
            QCOMPARE(recorder.states, (QList<AuthStatus>{AuthStatus::loading, expectedState}));
        QCOMPARE(env.server.requestsTo("GET", u"/profile/me"_s).size(), expectedProfileRequests);
        // A failed check never deletes the stored tokens.
        QCOMPARE(env.store->value(u"jwt_token"_s), storedToken);
        QCOMPARE(env.store->value(u"refresh_token"_s), std::optional<QString>(u"refresh-token-1"_s));
    }

    void expiredTokenAtStartUpIsRenewed()
    {
        TestEnvironment env;
        env.signIn(u"expired"_s, u"refresh-token-1"_s);
        env.server.enqueue("GET", u"/profile/me"_s, {401, R"({"error":"expirado"})"});
        env.server.enqueue("GET", u"/profile/me"_s, {200, R"({"id":1})"});
        env.server.answer("POST", u"/auth/refresh"_s, 200, R"({"access_token":"fresh-token"})");

        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::authenticated);
        QCOMPARE(env.store->value(u"jwt_token"_s), std::optional<QString>(u"fresh-token"_s));
    }

    void loginStoresBothTokens()
    {
        TestEnvironment env;
        env.server.answer("POST", u"/auth/login"_s, 200, R"({"access_token":"a-1","refresh_token":"r-1"})");
        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::unauthenticated);

        await(auth.login(u" ana@example.org"_s, u"secreto"_s));

        QCOMPARE(auth.state(), AuthStatus::authenticated);
        QCOMPARE(env.store->value(u"jwt_token"_s), std::optional<QString>(u"a-1"_s));
        QCOMPARE(env.store->value(u"refresh_token"_s), std::optional<QString>(u"r-1"_s));
        // The holder trims nothing: that is the screen's job.
        QCOMPARE(env.server.requests().constLast().body, QByteArray(R"({"email":" ana@example.org","password":"secreto"})"));
    }

    void loginFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");

        QTest::newRow("refresh token missing")
            << 200 << QByteArray(R"({"access_token":"a-1"})") << u"Exception: Respuesta inesperada del servidor."_s;
        QTest::newRow("access token null") << 200 << QByteArray(R"({"access_token":null,"refresh_token":"r"})")
                                           << u"Exception: Respuesta inesperada del servidor."_s;
        QTest::newRow("wrong credentials") << 401 << QByteArray(R"({"error":"no"})")
                                           << u"Exception: Usuario o contraseña incorrectos."_s;
    }

    void loginFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);

        TestEnvironment env;
        env.server.answer("POST", u"/auth/login"_s, status, answer);
        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::unauthenticated);

        QCOMPARE(failureOf(auth.login(u"ana@example.org"_s, u"x"_s)), expected);
        QCOMPARE(auth.state(), AuthStatus::unauthenticated);
        QCOMPARE(env.store->value(u"jwt_token"_s), std::nullopt);
        QCOMPARE(env.store->value(u"refresh_token"_s), std::nullopt);
    }

    void registration_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");

        QTest::newRow("user and message") << 201 << QByteArray(R"({"user":{"id":3},"message":"¡Bienvenida!"})") << true
                                          << u"¡Bienvenida!"_s;
        QTest::newRow("user without message") << 201 << QByteArray(R"({"user":{"id":3}})") << true << u"Registro exitoso."_s;
        QTest::newRow("user with null message")
            << 200 << QByteArray(R"({"user":{"id":3},"message":null})") << true << u"Registro exitoso."_s;
        QTest::newRow("no user, no error") << 200 << QByteArray("{}") << false << u"Error en el registro."_s;
        QTest::newRow("null user, error") << 200 << QByteArray(R"({"user":null,"error":"Nombre en uso."})") << false
                                          << u"Nombre en uso."_s;
        QTest::newRow("no user, msg") << 200 << QByteArray(R"({"msg":"Revisa los datos."})") << false << u"Revisa los datos."_s;
        QTest::newRow("answer not an object") << 200 << QByteArray("[]") << false << u"Error en el registro."_s;
        QTest::newRow("conflict") << 409 << QByteArray(R"({"error":"El correo ya existe."})") << false
                                  << u"El correo ya existe."_s;
        QTest::newRow("401 is not a reason to renew")
            << 401 << QByteArray(R"({"error":"Ya existe."})") << false << u"Ya existe."_s;
        QTest::newRow("gateway error") << 502 << QByteArray("<html/>") << false << u"No se pudo conectar con el servidor."_s;
    }

    void registration()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        QFETCH(QString, message);

        TestEnvironment env;
        env.server.answer("POST", u"/auth/register"_s, status, answer);
        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::unauthenticated);

        const RegistrationResult result = await(auth.registerUser(u"ana"_s, u"ana@example.org"_s, u"pw"_s, true));

        QCOMPARE(result.success, success);
        QCOMPARE(result.message, message);
        QCOMPARE(auth.state(), AuthStatus::unauthenticated); // registration never signs in
        QCOMPARE(env.server.requests().constLast().body,
                 QByteArray(R"({"username":"ana","email":"ana@example.org","password":"pw","is_dj":true})"));
    }

    void logoutDeletesBothTokens()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        AuthNotifier &auth = env.container.read(authStateProvider);

        await(auth.logout());

        QCOMPARE(auth.state(), AuthStatus::unauthenticated);
        QCOMPARE(env.store->value(u"jwt_token"_s), std::nullopt);
        QCOMPARE(env.store->value(u"refresh_token"_s), std::nullopt);
    }

    void changePasswordSendsBothAndKeepsTheServerMessage()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("PUT", u"/auth/change-password"_s, {401, R"({"error":"La contraseña actual no es correcta."})"});
        env.server.enqueue("PUT", u"/auth/change-password"_s, {200, R"({"message":"ok"})"});
        AuthNotifier &auth = env.container.read(authStateProvider);

        QCOMPARE(failureOf(auth.changePassword(u"vieja"_s, u"nueva-123"_s)),
                 u"Exception: La contraseña actual no es correcta."_s);
        QVERIFY(env.server.requestsTo("POST", u"/auth/refresh"_s).isEmpty());
        QCOMPARE(auth.state(), AuthStatus::authenticated);

        await(auth.changePassword(u"vieja"_s, u"nueva-123"_s));
        QCOMPARE(env.server.requests().constLast().body,
                 QByteArray(R"({"current_password":"vieja","new_password":"nueva-123"})"));
    }
};

QTEST_GUILESS_MAIN(TestAuthNotifier)
#include "test_auth_notifier.moc"
