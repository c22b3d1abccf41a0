#include "services/api_config.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "test_environment.h"

#include <QJsonArray>
#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;

namespace {

const QString sessionExpired = u"Exception: Tu sesión ha expirado. Por favor, inicia sesión de nuevo."_s;

// Runs a request to its end in the background, so the test can move the clock meanwhile; the
// failure text is set when it ends (empty on success).
QCoro::Task<void> recordFailure(QCoro::Task<QJsonValue> request, std::shared_ptr<std::optional<QString>> failure)
{
    try {
        co_await std::move(request);
        *failure = QString();
    } catch (...) {
        *failure = describeException(std::current_exception());
    }
}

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

        const QJsonValue sessions = await(env.container.read(apiServiceProvider).get(u"/sessions"_s));

        QCOMPARE(sessions, QJsonValue(QJsonArray{QJsonObject{{u"id"_s, 1}}}));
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

    void renewalThatIsNeverAnsweredSignsOutAtItsDeadline()
    {
        using namespace std::chrono_literals;
        const Milliseconds connectTimeout = 5s;
        const Milliseconds receiveTimeout = 30s;
        TestEnvironment env;
        env.container.overrideWith(apiConfigProvider, [&env, connectTimeout, receiveTimeout](Container &) {
            return std::make_unique<ApiConfig>(ApiConfig{.baseUrl = env.baseUrl,
                                                         .connectTimeout = connectTimeout,
                                                         .receiveTimeout = receiveTimeout});
        });
        QVERIFY(env.startSignedIn());
        env.server.answer("GET", u"/sessions"_s, 401, R"({"error":"expirado"})");
        // The connection is accepted and the request read, but no answer ever comes.
        env.server.enqueue("POST", u"/auth/refresh"_s, {.status = 200, .body = "{}", .held = true});

        const auto failure = std::make_shared<std::optional<QString>>();
        recordFailure(env.container.read(apiServiceProvider).get(u"/sessions"_s), failure);
        QTRY_COMPARE(env.server.requestsTo("POST", u"/auth/refresh"_s).size(), 1);
        // The request went out: from now on the renewal waits for an answer, up to the receive time-out.
        const qint64 sent = env.scheduler->nowMs();
        QTest::qWait(2000); for (qint64 t = 0; t <= 60000; t += 1) if (env.scheduler->hasTimerDueAt(t)) qWarning() << "due" << t;
        QTRY_VERIFY(env.scheduler->hasTimerDueAt(sent + receiveTimeout.count()));

        env.scheduler->advance(receiveTimeout - 1ms);
        QCOMPARE(*failure, std::nullopt);
        QCOMPARE(env.container.read(authStateProvider).state(), AuthStatus::authenticated);

        env.scheduler->advance(1ms);
        QTRY_VERIFY(failure->has_value());
        QCOMPARE(**failure, sessionExpired);
        QCOMPARE(env.container.read(authStateProvider).state(), AuthStatus::unauthenticated);
        QCOMPARE(env.store->value(u"jwt_token"_s), std::nullopt);
        QCOMPARE(env.store->value(u"refresh_token"_s), std::nullopt);
        QCOMPARE(env.server.requestsTo("GET", u"/sessions"_s).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTokenRenewal)
#include "test_token_renewal.moc"
