#include "server_test_case.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace sonovela::server;
using namespace sonovela::server::testing;

namespace {

// A raw loopback connection, to send exactly the bytes an attacker would.
class RawConnection {
public:
    explicit RawConnection(quint16 port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(m_fd); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool connected() const { return m_connected; }
    bool send(const std::string &bytes) const
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    // What the server sent until it closed the connection or went quiet for `patience`.
    std::string receive(std::chrono::milliseconds patience = std::chrono::seconds(3)) const
    {
        std::string received;
        pollfd waiting{m_fd, POLLIN, 0};
        while (::poll(&waiting, 1, int(patience.count())) > 0) {
            char buffer[4096];
            const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (count <= 0) {
                m_closed = true;
                break;
            }
            received.append(buffer, std::size_t(count));
        }
        return received;
    }
    // True once receive() saw the server close the connection.
    bool closedByServer() const { return m_closed; }

private:
    int m_fd;
    bool m_connected = false;
    mutable bool m_closed = false;
};

int statusOf(const std::string &answer)
{
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

std::string headWith(const std::string &extraHeaders)
{
    return "GET /achievements HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

std::string manyHeaders(int count, std::size_t valueLength)
{
    std::string headers;
    for (int index = 0; index < count; ++index)
        headers += "X-Relleno-" + std::to_string(index) + ": " + std::string(valueLength, 'a') + "\r\n";
    return headers;
}

} // namespace

// What a request may cost the server before any route runs: its head arrives whole within a deadline,
// with a bounded number and size of headers, and its body is no larger than the limit, chunked or not.
class TestServerRequestLimits : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // The connections' time, moved by the tests; shared with the server's threads.
    std::shared_ptr<std::atomic<qint64>> m_elapsedMs;

private Q_SLOTS:
    void init()
    {
        m_elapsedMs = std::make_shared<std::atomic<qint64>>(0);
        const auto start = std::chrono::steady_clock::now();
        m_server = std::make_unique<TestServer>([elapsed = m_elapsedMs, start](ServerConfig &config) {
            config.connectionTime = [elapsed, start] { return start + std::chrono::milliseconds(elapsed->load()); };
        });
    }

    void cleanup() { m_server.reset(); }

    void headsAreBounded_data()
    {
        QTest::addColumn<std::string>("head");
        QTest::addColumn<int>("status");

        QTest::newRow("a usual head") << headWith("Accept: application/json\r\n") << 200;
        QTest::newRow("100 headers") << headWith(manyHeaders(99, 10)) << 200;
        QTest::newRow("101 headers") << headWith(manyHeaders(100, 10)) << 431;
        QTest::newRow("20 000 headers") << headWith(manyHeaders(20'000, 10)) << 431;
        QTest::newRow("a head of 32 KB") << headWith(manyHeaders(4, 8000)) << 200;
        QTest::newRow("a head over 64 KB") << headWith(manyHeaders(9, 8000)) << 431;
        QTest::newRow("a chunked body") << std::string(
            "POST /auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
            "Content-Type: application/json\r\n\r\n5\r\n{\"a\":\r\n")
                                        << 411;
        QTest::newRow("a chunked body, header in capitals")
            << std::string("POST /auth/login HTTP/1.1\r\nTRANSFER-ENCODING:   chunked\r\n\r\n") << 411;
        QTest::newRow("a body declared over 10 MB")
            << std::string("POST /auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10485761\r\n\r\n{") << 413;
    }

    void headsAreBounded()
    {
        QFETCH(std::string, head);
        QFETCH(int, status);
        RawConnection connection(m_server->port());
        QVERIFY(connection.connected());

        // A refusal comes before the rest of the request, whatever may still be on its way.
        connection.send(head);
        const std::string answer = connection.receive();

        QCOMPARE(statusOf(answer), status);
        QVERIFY2(answer.find("{\"error\":") != std::string::npos || status == 200, answer.c_str());
        if (status != 200)
            QVERIFY(connection.closedByServer());
    }

    // A head sent a byte at a time gets ten seconds in all, however often its bytes arrive.
    void aSlowHeadIsClosedAtItsDeadline()
    {
        RawConnection slow(m_server->port());
        QVERIFY(slow.send("GET /achievements HTTP/1.1\r\n"));
        // The server's thread that watches connections reads the first bytes on its own: time goes on
        // only once it has (a head's deadline starts with them).
        QTest::qWait(500);
        for (int step = 0; step < 9; ++step) {
            m_elapsedMs->fetch_add(1000);
            QVERIFY(slow.send("X"));
        }
        // Connected only now: an idle connection has its own, shorter deadline.
        RawConnection late(m_server->port());
        QVERIFY(late.send("GET /achievements HTTP/1.1\r\n"));
        QTest::qWait(500);
        m_elapsedMs->fetch_add(1001);

        QCOMPARE(slow.receive(), std::string());
        QVERIFY(slow.closedByServer());
        // The other connection began its head later: its time is not up, and its request is answered.
        QVERIFY(late.send("Host: 127.0.0.1\r\n\r\n"));
        QCOMPARE(statusOf(late.receive(std::chrono::milliseconds(500))), 200);
    }

    // Connections that send nothing, or half a head, hold none of the server's threads.
    void slowAndIdleConnectionsLeaveTheServerFree()
    {
        std::vector<std::unique_ptr<RawConnection>> attackers;
        for (std::size_t index = 0; index < 2 * DemoServer::threadCount; ++index) {
            attackers.push_back(std::make_unique<RawConnection>(m_server->port()));
            if (index % 2 == 0)
                QVERIFY(attackers.back()->send("GET /achievements HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        }

        // A client that gives up after two seconds, well before any of them times out.
        httplib::Client client("127.0.0.1", m_server->port());
        client.set_read_timeout(2, 0);
        const httplib::Result result = client.Get("/achievements");

        QVERIFY2(result, httplib::to_string(result.error()).c_str());
        QCOMPARE(result->status, 200);
    }

    // A kept-alive connection that sends its next request after a pause is still served.
    void aKeptAliveConnectionServesTheNextRequest()
    {
        RawConnection connection(m_server->port());
        QVERIFY(connection.send(headWith({}) + headWith({})));
        const std::string both = connection.receive(std::chrono::milliseconds(500));
        QCOMPARE(qsizetype(QByteArray::fromStdString(both).count("HTTP/1.1 200")), 2);
        QVERIFY(connection.send(headWith({})));
        QCOMPARE(statusOf(connection.receive(std::chrono::milliseconds(500))), 200);
    }
};

QTEST_GUILESS_MAIN(TestServerRequestLimits)
#include "test_server_request_limits.moc"
