#include "observed_server_test_case.h"

#include <QTest>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace sonovela::server;
using namespace sonovela::server::testing;

namespace {

constexpr std::chrono::seconds heldWithin{10};

// Connections that never finish their request: each sends one more header line now and then, often
// enough that no read time-out ends it, until stopped.
class SlowClients {
public:
    SlowClients(quint16 port, int count)
    {
        for (int client = 0; client < count; ++client) {
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                m_sockets.push_back(socket);
            else
                ::close(socket);
        }
        send("GET /sessions HTTP/1.1\r\n");
        m_trickle = std::thread([this] {
            while (!m_stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                send("X-Slow: 1\r\n");
            }
        });
    }

    ~SlowClients()
    {
        m_stop = true;
        m_trickle.join();
        for (const int socket : m_sockets)
            ::close(socket);
    }

    std::size_t connected() const { return m_sockets.size(); }

private:
    void send(std::string_view text)
    {
        for (const int socket : m_sockets)
            ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
    }

    std::vector<int> m_sockets;
    std::atomic<bool> m_stop = false;
    std::thread m_trickle;
};

QJsonObject registration(const QString &username, const QString &email)
{
    return {{u"username"_s, username}, {u"email"_s, email}, {u"password"_s, u"secreto-1"_s}, {u"is_dj"_s, false}};
}

} // namespace

// Requests run side by side: a slow password check holds up no one, and the checks that guard a
// write still hold when writes race.
class TestServerConcurrency : public ObservedServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void otherRequestsGoOnWhileAPasswordIsChecked()
    {
        const QString token = m_server->loginListener();
        m_hasher->closeGate();
        auto login = std::async(std::launch::async, [this] {
            return m_server->postFromAnotherClient("/auth/login",
                                                   {{u"email"_s, u"oyente@sonovela.test"_s}, {u"password"_s, u"equivocada"_s}});
        });
        QVERIFY(m_hasher->waitUntilHeld(1, heldWithin));

        const HttpResult sessions = m_server->get("/sessions", token);

        QCOMPARE(sessions.status, 200);
        QCOMPARE(m_hasher->heldCalls(), 1); // answered while the password check was still running
        m_hasher->openGate();
        QCOMPARE(login.get().status, 401);
    }

    // A few clients that send their headers slowly leave enough threads for everyone else.
    void slowClientsDoNotStarveOthers()
    {
        const QString token = m_server->loginListener();
        const SlowClients slow(m_server->port(), 10);
        QCOMPARE(slow.connected(), std::size_t(10));

        httplib::Client client("127.0.0.1", m_server->port());
        client.set_read_timeout(3, 0);
        const httplib::Result sessions = client.Get("/sessions", {{"Authorization", "Bearer " + token.toStdString()}});

        QVERIFY2(sessions, "no answer while slow clients were connected");
        QCOMPARE(sessions->status, 200);
    }

    void racingRegistrationsOfOneNameLetOneThrough()
    {
        constexpr int racers = 4;
        m_hasher->closeGate();
        std::vector<std::future<HttpResult>> registrations;
        for (int racer = 0; racer < racers; ++racer) {
            registrations.push_back(std::async(std::launch::async, [this, racer] {
                return m_server->postFromAnotherClient("/auth/register",
                                                       registration(u"gemela"_s, u"gemela%1@example.test"_s.arg(racer)));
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
};

QTEST_GUILESS_MAIN(TestServerConcurrency)
#include "test_server_concurrency.moc"
