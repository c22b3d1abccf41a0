#include "observed_password_hasher.h"
#include "test_server.h"

#include <QTest>

#include <future>
#include <vector>

using namespace Qt::StringLiterals;
using namespace sonovela::server;
using namespace sonovela::server::testing;

namespace {

constexpr std::chrono::seconds heldWithin{10};

QJsonObject registration(const QString &username, const QString &email)
{
    return {{u"username"_s, username}, {u"email"_s, email}, {u"password"_s, u"secreto-1"_s}, {u"is_dj"_s, false}};
}

} // namespace

// Requests run side by side: a slow password check holds up no one, and the checks that guard a
// write still hold when writes race.
class TestServerConcurrency : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_hasher = std::make_unique<ObservedPasswordHasher>();
        m_server = std::make_unique<TestServer>([this](ServerConfig &config) { config.passwordHasher = m_hasher.get(); });
    }

    void cleanup()
    {
        m_hasher->openGate();
        m_server.reset();
        m_hasher.reset();
    }

    void otherRequestsGoOnWhileAPasswordIsChecked()
    {
        const QString token = m_server->loginListener();
        m_hasher->closeGate();
        auto login = std::async(std::launch::async, [this] {
            return m_server->postFromAnotherClient(
                "/auth/login", {{u"email"_s, u"oyente@sonovela.test"_s}, {u"password"_s, u"equivocada"_s}});
        });
        QVERIFY(m_hasher->waitUntilHeld(1, heldWithin));

        const HttpResult sessions = m_server->get("/sessions", token);

        QCOMPARE(sessions.status, 200);
        QCOMPARE(m_hasher->heldCalls(), 1); // answered while the password check was still running
        m_hasher->openGate();
        QCOMPARE(login.get().status, 401);
    }

    void racingRegistrationsOfOneNameLetOneThrough()
    {
        constexpr int racers = 4;
        m_hasher->closeGate();
        std::vector<std::future<HttpResult>> registrations;
        for (int racer = 0; racer < racers; ++racer) {
            registrations.push_back(std::async(std::launch::async, [this, racer] {
                return m_server->postFromAnotherClient(
                    "/auth/register", registration(u"gemela"_s, u"gemela%1@example.test"_s.arg(racer)));
            }));
        }
        // Every registration has passed its checks and is hashing its password when the gate opens.
        QVERIFY(m_hasher->waitUntilHeld(racers, heldWithin));
        m_hasher->openGate();

        QList<int> statuses;
        for (auto &registration : registrations)
            statuses.append(registration.get().status);
        std::sort(statuses.begin(), statuses.end());
        QCOMPARE(statuses, (QList<int>{201, 409, 409, 409}));
    }

private:
    std::unique_ptr<ObservedPasswordHasher> m_hasher;
    std::unique_ptr<TestServer> m_server;
};

QTEST_GUILESS_MAIN(TestServerConcurrency)
#include "test_server_concurrency.moc"
