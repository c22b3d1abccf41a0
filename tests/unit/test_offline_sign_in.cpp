#include "app/auth_gate.h"
#include "features/auth/login_view_model.h"
#include "services/api_service.h"
#include "services/auth_notifier.h"
#include "services/secure_store.h"
#include "test_environment.h"

#include <QTest>

#include <memory>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const auto offlineText = u"Sin conexión con el servidor. Reintentando..."_s;

// A loopback port where nothing listens until a test starts a server on it.
int closedPort()
{
    const FakeHttpServer probe;
    return probe.port();
}

} // namespace

// A start-up whose server cannot be reached keeps the stored sign-in, says so on the login screen,
// and enters the main screen by itself once the server answers.
class TestOfflineSignIn : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<AuthGate> gate;
    std::unique_ptr<LoginViewModel> login;
    int port = 0;

    // Signed in before, the server down at start-up: the login screen, with the notice.
    [[nodiscard]] bool startWhileTheServerIsDown()
    {
        port = closedPort();
        env = std::make_unique<TestEnvironment>();
        env->baseUrl = QUrl(u"http://127.0.0.1:%1"_s.arg(port));
        env->requestTimeout = 24h;
        env->signIn();
        gate = std::make_unique<AuthGate>();
        gate->attach(env->container);
        login = std::make_unique<LoginViewModel>();
        login->attach(env->container);
        return QTest::qWaitFor([this] { return gate->home() == AuthGate::Home::Login; }, 5000);
    }

    AuthNotifier &auth() { return env->container.read(authStateProvider); }

private Q_SLOTS:
    void cleanup()
    {
        login.reset();
        gate.reset();
        env.reset();
    }

    void theMainScreenAppearsOnceTheServerIsBack()
    {
        QVERIFY(startWhileTheServerIsDown());
        QVERIFY(auth().serverUnreachable());
        QCOMPARE(login->offlineNotice(), offlineText);
        QCOMPARE(env->store->value(QString::fromLatin1(tokenKeys::accessToken)), u"access-token-1"_s);
        // Still down at the first retries.
        QVERIFY(!env->advanceUntil(3s, [this] { return gate->home() == AuthGate::Home::Main; }));

        FakeHttpServer server(port);
        server.answer("GET", u"/profile/me"_s, 200, R"({"id":1,"username":"oyente"})");
        QVERIFY(env->advanceUntil(2min, [this] { return gate->home() == AuthGate::Home::Main; }));
        QCOMPARE(server.requestsTo("GET", u"/profile/me"_s).size(), 1);
        QCOMPARE(server.requestsTo("GET", u"/profile/me"_s).first().header("Authorization"), QByteArray("Bearer access-token-1"));
        QVERIFY(!auth().serverUnreachable());
        QCOMPARE(login->offlineNotice(), QString());
    }

    // The pauses between retries grow to a minute: the seconds at which the server is asked again.
    void retriesComeAfterGrowingPauses()
    {
        QVERIFY(startWhileTheServerIsDown());
        FakeHttpServer server(port);
        // It takes the connection and drops it before answering: still no server to speak of.
        server.enqueue("GET", u"/profile/me"_s, {.body = QByteArray(64, ' '), .cutAt = 1});
        const qint64 start = env->scheduler->nowMs();
        QList<qint64> askedAt;
        QVERIFY(!env->advanceUntil(250s, [&] {
            const qsizetype asked = server.requestsTo("GET", u"/profile/me"_s).size();
            if (asked > askedAt.size())
                askedAt << (env->scheduler->nowMs() - start) / 1000;
            return false;
        }));
        QCOMPARE(askedAt, (QList<qint64>{1, 3, 7, 15, 31, 63, 123, 183, 243}));
        QCOMPARE(gate->home(), AuthGate::Home::Login);
        QCOMPARE(login->offlineNotice(), offlineText);
    }

    // An answer, not a missing server: the stored sign-in is refused and not tried again.
    void aRefusedSignInIsNotRetried()
    {
        QVERIFY(startWhileTheServerIsDown());
        FakeHttpServer server(port);
        server.answer("GET", u"/profile/me"_s, 403, R"({"error":"Cuenta suspendida."})");
        QVERIFY(env->advanceUntil(5s, [&] { return !auth().serverUnreachable(); }));
        QCOMPARE(login->offlineNotice(), QString());
        env->scheduler->advance(10min);
        QVERIFY(env->requestsEnded());
        QCOMPARE(server.requestsTo("GET", u"/profile/me"_s).size(), 1);
        QCOMPARE(gate->home(), AuthGate::Home::Login);
    }

    // A sign-in typed while the server was away wins: no retry follows it.
    void aSignInTypedMeanwhileWins()
    {
        QVERIFY(startWhileTheServerIsDown());
        FakeHttpServer server(port);
        server.answer("POST", u"/auth/login"_s, 200, R"({"access_token":"access-2","refresh_token":"refresh-2"})");
        server.answer("GET", u"/profile/me"_s, 200, R"({"id":2,"username":"otra"})");
        await(auth().login(u"otra@sonovela.test"_s, u"secreto"_s));
        QCOMPARE(gate->home(), AuthGate::Home::Main);
        QCOMPARE(login->offlineNotice(), QString());

        env->scheduler->advance(10min);
        QVERIFY(env->requestsEnded());
        QVERIFY(server.requestsTo("GET", u"/profile/me"_s).isEmpty());
        QCOMPARE(gate->home(), AuthGate::Home::Main);
    }
};

QTEST_GUILESS_MAIN(TestOfflineSignIn)
#include "test_offline_sign_in.moc"
