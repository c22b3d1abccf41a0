#include "attackers.h"

#include "json_client.h"

#include <chrono>
#include <random>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace sonovela::bench {

namespace {

constexpr std::size_t statusClasses = 6;

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the server closed the socket within `wait`.
bool closedWithin(int fd, std::chrono::milliseconds wait)
{
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, int(wait.count())) <= 0)
        return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

} // namespace

Attackers::Attackers(quint16 port, int wrongPasswordLoops, int slowHeaderSockets)
    : m_answers(std::size_t(wrongPasswordLoops), std::vector<qint64>(statusClasses, 0))
{
    for (int index = 0; index < wrongPasswordLoops; ++index)
        m_threads.emplace_back([this, port, index] { guessPasswords(port, index); });
    for (int index = 0; index < slowHeaderSockets; ++index)
        m_threads.emplace_back([this, port] { trickleHeaders(port); });
}

Attackers::~Attackers()
{
    stop();
}

void Attackers::stop()
{
    m_stop = true;
    for (std::thread &thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

std::map<int, qint64> Attackers::signInAnswers() const
{
    std::map<int, qint64> answers;
    for (const std::vector<qint64> &loop : m_answers) {
        for (std::size_t status = 0; status < statusClasses; ++status) {
            if (loop[status] > 0)
                answers[int(status) * 100] += loop[status];
        }
    }
    return answers;
}

void Attackers::guessPasswords(quint16 port, int index)
{
    const std::string address = "127.2." + std::to_string(index / 250) + '.' + std::to_string(index % 250 + 1);
    server::harness::JsonClient client(port, {}, address);
    std::mt19937_64 random(quint64(index) + 1);
    std::vector<qint64> &answers = m_answers[std::size_t(index)];
    while (!m_stop) {
        const QString email = u"victima.%1@example.test"_s.arg(random());
        const int status =
            client.post("/auth/login", {{u"email"_s, email}, {u"password"_s, u"adivina-%1"_s.arg(random())}}).status;
        ++answers[std::min<std::size_t>(std::size_t(status / 100), statusClasses - 1)];
    }
}

void Attackers::trickleHeaders(quint16 port)
{
    const std::string head = "GET /sessions HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Relleno: ";
    while (!m_stop) {
        const int fd = connectTo(port);
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        bool closed = false;
        for (std::size_t sent = 0; !m_stop && !closed; ++sent) {
            const char byte = sent < head.size() ? head[sent] : 'a';
            closed = ::send(fd, &byte, 1, MSG_NOSIGNAL) != 1 || closedWithin(fd, std::chrono::seconds(1));
        }
        if (closed)
            ++m_slowClosed;
        ::close(fd);
    }
}

} // namespace sonovela::bench
