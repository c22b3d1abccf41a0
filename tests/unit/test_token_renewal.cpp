#include "json_printing.h"
#include "services/api_service.h"
#include "services/auth_notifier.h"
#include "test_environment.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString sessionExpired = u"Exception: Tu sesión ha expirado. Por favor, inicia sesión de nuevo."_s;

} // namespace

// Renewal of an expired access token by the API client.
class TestTokenRenewal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void expiredTokenIsRenewedAndTheRequestRepeated()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("GET", u"/sessions"_s, {401, R"({"error":"expirado"})"});
        env.server.enqueue("GET", u"/sessions"_s, {200, R"([{"id":1}])"});
        env.server.answer("POST", u"/auth/refresh"_s, 200, R"({"access_token":"access-token-2"})");

        const JsonValue sessions = await(env.container.read(apiServiceProvider).get(u"/sessions"_s));

        QCOMPARE(sessions, JsonValue(JsonArray{JsonObject{{u"id"_s, 1}}}));
        const auto refreshes = env.server.requestsTo("POST", u"/auth/refresh"_s);
        QCOMPARE(refreshes.size(), 1);
        QCOMPARE(refreshes[0].header("Authorization"), QByteArray("Bearer refresh-token-1"));
        const auto attempts = env.server.requestsTo("GET", u"/sessions"_s);
        QCOMPARE(attempts.size(), 2);
        QCOMPARE(attempts[0].header("Authorization"), QByteArray("Bearer access-token-1"));
        QCOMPARE(attempts[1].header("Authorization"), QByteArray("Bearer access-token-2"));
        QCOMPARE(env.store->value(u"jwt_token"_s), std::optional<QString>(u"access-token-2"_s));
        QCOMPARE(env.store->value(u"refresh_token"_s), std::optional<QString>(u"refresh-token-1"_s));
        QCOMPARE(env.container.read(authStateProvider).state(), AuthStatus::authenticated);
    }

    void failedRenewalSignsOut_data()
    {
        QTest::addColumn<bool>("refreshTokenStored");
        QTest::addColumn<int>("refreshStatus");
        QTest::addColumn<QByteArray>("refreshBody");
        QTest::addColumn<int>("expectedRefreshes");
        QTest::addColumn<int>("expectedAttempts");

        QTest::newRow("no refresh token") << false << 200 << QByteArray() << 0 << 1;
        QTest::newRow("refresh answered 500") << true << 500 << QByteArray(R"({"error":"x"})") << 1 << 1;
        QTest::newRow("refresh answered 201") << true << 201 << QByteArray(R"({"access_token":"t"})") << 1 << 1;
        QTest::newRow("refresh without token text") << true << 200 << QByteArray(R"({"access_token":5})") << 1 << 1;
        // The repeated request answers 401 again: sign out, no second renewal.
        QTest::newRow("repeated request refused again")
            << true << 200 << QByteArray(R"({"access_token":"access-token-2"})") << 1 << 2;
    }

    void failedRenewalSignsOut()
    {
        QFETCH(bool, refreshTokenStored);
        QFETCH(int, refreshStatus);
        QFETCH(QByteArray, refreshBody);
        QFETCH(int, expectedRefreshes);
        QFETCH(int, expectedAttempts);

        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        if (!refreshTokenStored)
            await(env.store->remove(u"refresh_token"_s));
        env.server.answer("GET", u"/sessions"_s, 401, R"({"error":"expirado"})");
        env.server.answer("POST", u"/auth/refresh"_s, refreshStatus, refreshBody);

        QCOMPARE(failureOf(env.container.read(apiServiceProvider).get(u"/sessions"_s)), sessionExpired);

        QCOMPARE(env.server.requestsTo("POST", u"/auth/refresh"_s).size(), expectedRefreshes);
        QCOMPARE(env.server.requestsTo("GET", u"/sessions"_s).size(), expectedAttempts);
        QCOMPARE(env.container.read(authStateProvider).state(), AuthStatus::unauthenticated);
        QCOMPARE(env.store->value(u"jwt_token"_s), std::nullopt);
        QCOMPARE(env.store->value(u"refresh_token"_s), std::nullopt);
    }

    // The renewal is accepted and asked, but its answer never comes: the receive deadline ends it.
    void unansweredRenewalSignsOutAtTheReceiveDeadline()
    {
        TestEnvironment env;
        env.receiveTimeout = env.requestTimeout + 5s;
        QVERIFY(env.startSignedIn());
        env.server.answer("GET", u"/sessions"_s, 401, R"({"error":"expirado"})");
        env.server.enqueue("POST", u"/auth/refresh"_s,
                           {.status = 200, .body = R"({"access_token":"access-token-2"})", .held = true});
        const qint64 receiveDeadline = env.scheduler->nowMs() + env.receiveTimeout->count();

        QCoro::Task<JsonValue> request = env.container.read(apiServiceProvider).get(u"/sessions"_s);
        QTRY_COMPARE(env.server.requestsTo("POST", u"/auth/refresh"_s).size(), 1);
        QCOMPARE(env.server.requestsTo("POST", u"/auth/refresh"_s)[0].header("Content-Length"), QByteArray("0"));
        // Sent in full, so the connect deadline gives way to the receive deadline.
        QTRY_VERIFY(env.scheduler->hasTimerDueAt(receiveDeadline));
        QCOMPARE(env.scheduler->pendingCount(), 1);
        env.scheduler->advance(*env.receiveTimeout - 1ms);
        QVERIFY(!request.isReady());
        QCOMPARE(env.container.read(authStateProvider).state(), AuthStatus::authenticated);

        env.scheduler->advance(1ms);
        QCOMPARE(failureOf(std::move(request)), sessionExpired);
        QCOMPARE(env.container.read(authStateProvider).state(), AuthStatus::unauthenticated);
        QCOMPARE(env.store->value(u"jwt_token"_s), std::nullopt);
        QCOMPARE(env.store->value(u"refresh_token"_s), std::nullopt);
        QCOMPARE(env.server.requestsTo("GET", u"/sessions"_s).size(), 1);
        env.server.release();
    }
};

QTEST_GUILESS_MAIN(TestTokenRenewal)
#include "test_token_renewal.moc"
