#include "http/connection_gate.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cerrno>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

// How often deadlines are looked at: a connection may outlive its deadline by this much.
constexpr int tickMs = 100;
// A refused connection is read (and the bytes dropped) this long after its answer, then closed: closing
// with unread bytes would reset the connection and could destroy the answer on its way.
constexpr std::chrono::seconds drainTime{1};
constexpr std::size_t readChunk = 16 * 1024;

std::string refusalText(int status)
{
    QString message;
    const char *reason = "";
    switch (status) {
    case 411:
        reason = "Length Required";
        message = u"El cuerpo de la petición debe llevar Content-Length; no se aceptan cuerpos por fragmentos."_s;
        break;
    case 413:
        reason = "Payload Too Large";
        message = u"La petición es demasiado grande (máximo 10 MB)."_s;
        break;
    default:
        reason = "Request Header Fields Too Large";
        message = u"Las cabeceras de la petición son demasiadas o demasiado grandes."_s;
        break;
    }
    const QByteArray body = QJsonDocument(QJsonObject{{u"error"_s, message}}).toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + std::to_string(status) + ' ' + reason
           + "\r\nContent-Type: application/json; charset=utf-8\r\nX-Content-Type-Options: nosniff\r\n"
             "Connection: close\r\nContent-Length: "
           + std::to_string(body.size()) + "\r\n\r\n" + body.toStdString();
}

} // namespace

Connection::~Connection()
{
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

ConnectionGate::ConnectionGate(Limits limits, Clock clock)
    : m_limits(limits), m_clock(std::move(clock)), m_epoll(::epoll_create1(EPOLL_CLOEXEC)),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_wake;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
    m_thread = std::thread([this] { run(); });
}

ConnectionGate::~ConnectionGate()
{
    stop();
    ::close(m_wake);
    ::close(m_epoll);
}

void ConnectionGate::setDispatch(Dispatch dispatch)
{
    const std::lock_guard lock(m_mutex);
    m_dispatch = std::move(dispatch);
}

void ConnectionGate::admit(std::shared_ptr<Connection> connection)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_inbox.push_back(std::move(connection));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void ConnectionGate::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        m_dispatch = {};
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    m_thread.join();
    m_waiting.clear();
    m_inbox.clear();
}

void ConnectionGate::run()
{
    std::array<epoll_event, 64> events{};
    for (;;) {
        const int ready = ::epoll_wait(m_epoll, events.data(), int(events.size()), tickMs);
        std::vector<std::shared_ptr<Connection>> arrived;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            arrived.swap(m_inbox);
        }
        for (std::shared_ptr<Connection> &connection : arrived)
            take(std::move(connection));
        for (int index = 0; index < ready; ++index) {
            if (events[std::size_t(index)].data.fd == m_wake) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
            } else {
                readFrom(events[std::size_t(index)].data.fd);
            }
        }
        closeExpired();
    }
}

void ConnectionGate::take(std::shared_ptr<Connection> connection)
{
    const int fd = connection->fd;
    Waiting waiting{std::move(connection), RequestHeadScanner(m_limits.maxBodyBytes), {}};
    waiting.scanner.feed(waiting.connection->unread);
    waiting.deadline = m_clock() + (waiting.scanner.begun() ? m_limits.headDeadline : m_limits.idleDeadline);
    auto [entry, inserted] = m_waiting.emplace(fd, std::move(waiting));
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    judge(entry->second, entry->second.scanner.begun());
}

void ConnectionGate::readFrom(int fd)
{
    const auto found = m_waiting.find(fd);
    if (found == m_waiting.end())
        return;
    Waiting &waiting = found->second;
    char buffer[readChunk];
    const ssize_t count = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        drop(fd);
        return;
    }
    if (count < 0 || waiting.refused)
        return;
    const bool wasBegun = waiting.scanner.begun();
    waiting.connection->unread.append(buffer, std::size_t(count));
    waiting.scanner.feed(std::string_view(buffer, std::size_t(count)));
    judge(waiting, wasBegun);
}

void ConnectionGate::judge(Waiting &waiting, bool wasBegun)
{
    switch (waiting.scanner.verdict()) {
    case RequestHeadScanner::Verdict::Incomplete:
        // The head's one deadline starts with its first byte, and never moves again.
        if (!wasBegun && waiting.scanner.begun())
            waiting.deadline = m_clock() + m_limits.headDeadline;
        return;
    case RequestHeadScanner::Verdict::Complete:
        handOn(waiting.connection->fd);
        return;
    case RequestHeadScanner::Verdict::TooLarge:
        refuse(waiting, 431);
        return;
    case RequestHeadScanner::Verdict::ChunkedBody:
        refuse(waiting, 411);
        return;
    case RequestHeadScanner::Verdict::BodyOverTheLimit:
        refuse(waiting, 413);
        return;
    }
}

void ConnectionGate::refuse(Waiting &waiting, int status)
{
    const std::string answer = refusalText(status);
    // A small answer fits the socket's buffer; what does not leave at once is given up.
    [[maybe_unused]] const ssize_t sent = ::send(waiting.connection->fd, answer.data(), answer.size(),
                                                 MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(waiting.connection->fd, SHUT_WR);
    waiting.refused = true;
    waiting.connection->unread.clear();
    waiting.deadline = m_clock() + drainTime;
}

void ConnectionGate::handOn(int fd)
{
    const auto found = m_waiting.find(fd);
    std::shared_ptr<Connection> connection = std::move(found->second.connection);
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    m_waiting.erase(found);
    const std::lock_guard lock(m_mutex);
    if (m_dispatch)
        m_dispatch(std::move(connection));
}

void ConnectionGate::drop(int fd)
{
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    m_waiting.erase(fd);
}

void ConnectionGate::closeExpired()
{
    const auto now = m_clock();
    std::vector<int> expired;
    for (const auto &[fd, waiting] : m_waiting) {
        if (now >= waiting.deadline)
            expired.push_back(fd);
    }
    for (const int fd : expired)
        drop(fd);
}

} // namespace sonovela::server
