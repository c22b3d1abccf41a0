#include "server_test_case.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela::server::testing;

namespace {

QJsonObject newUser(int number)
{
    return {{u"username"_s, u"cuenta_%1"_s.arg(number)},
            {u"email"_s, u"cuenta%1@example.test"_s.arg(number)},
            {u"password"_s, u"secreto-1"_s},
            {u"is_dj"_s, false}};
}

qint64 retryAfter(const HttpResult &result)
{
    return QByteArray::fromStdString(result.header("Retry-After")).toLongLong();
}

} // namespace

// Registrations, password changes and collective keys are slowed like sign-ins: a few free attempts,
// then growing waits, told in Retry-After.
class TestServerClientThrottles : public ServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void registrationsAreSlowedPerClient()
    {
        const char *busyClient = "127.0.0.2";
        int next = 0;
        for (; next < 10; ++next)
            QCOMPARE(m_server->sendFrom(busyClient, "POST", "/auth/register", newUser(next)).status, 201);

        const HttpResult refused = m_server->sendFrom(busyClient, "POST", "/auth/register", newUser(next));
        QCOMPARE(refused.status, 429);
        QVERIFY(!refused.error().isEmpty());
        const qint64 firstWait = retryAfter(refused);
        QVERIFY2(firstWait > 0, refused.header("Retry-After").c_str());
        // Another client registers at once, and the refused account was never made.
        QCOMPARE(m_server->sendFrom("127.0.0.3", "POST", "/auth/register", newUser(100)).status, 201);

        m_server->clock().advance(std::chrono::seconds(firstWait - 1));
        QCOMPARE(m_server->sendFrom(busyClient, "POST", "/auth/register", newUser(next)).status, 429);
        m_server->clock().advance(std::chrono::seconds(1));
        QCOMPARE(m_server->sendFrom(busyClient, "POST", "/auth/register", newUser(next)).status, 201);
        const HttpResult again = m_server->sendFrom(busyClient, "POST", "/auth/register", newUser(next + 1));
        QCOMPARE(again.status, 429);
        QVERIFY(retryAfter(again) > firstWait);
    }

    void wrongCurrentPasswordsAreSlowed()
    {
        const QJsonObject wrong{{u"current_password"_s, u"equivocada"_s}, {u"new_password"_s, u"nueva-clave"_s}};
        for (int guess = 0; guess < 5; ++guess)
            QCOMPARE(m_server->put("/auth/change-password", wrong, m_listener).status, 401);
        const HttpResult refused = m_server->put("/auth/change-password", wrong, m_listener);
        QCOMPARE(refused.status, 429);
        QVERIFY(retryAfter(refused) > 0);
        // Still refused with the right one until the wait is over; the sign-in itself stays valid.
        const QJsonObject right{{u"current_password"_s, listenerPassword}, {u"new_password"_s, u"nueva-clave"_s}};
        QCOMPARE(m_server->put("/auth/change-password", right, m_listener).status, 429);
        QCOMPARE(m_server->get("/profile/me", m_listener).status, 200);
        m_server->clock().advance(std::chrono::seconds(retryAfter(refused)));
        QCOMPARE(m_server->put("/auth/change-password", right, m_listener).status, 200);
    }

    void wrongCollectiveKeysAreSlowed()
    {
        const qint64 collective = vipCollective();
        QVERIFY(collective > 0);
        const std::string join = "/collectives/" + std::to_string(collective) + "/join";
        for (int guess = 0; guess < 5; ++guess)
            QCOMPARE(m_server->post(join, {{u"password"_s, u"clave-%1"_s.arg(guess)}}, m_listener).status, 403);
        const HttpResult refused = m_server->post(join, {{u"password"_s, collectiveKey}}, m_listener);
        QCOMPARE(refused.status, 429);
        QVERIFY(retryAfter(refused) > 0);
        m_server->clock().advance(std::chrono::seconds(retryAfter(refused)));
        QCOMPARE(m_server->post(join, {{u"password"_s, collectiveKey}}, m_listener).status, 200);
    }

private:
    qint64 vipCollective()
    {
        for (const QJsonValue &collective : m_server->get("/collectives/", m_listener).array()) {
            if (collective[u"name"_s].toString() == u"Vinilo Nocturno"_s)
                return collective[u"id"_s].toInteger();
        }
        return 0;
    }
};

QTEST_GUILESS_MAIN(TestServerClientThrottles)
#include "test_server_client_throttles.moc"
