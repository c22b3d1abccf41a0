#include "http/gated_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace sonovela::server {

namespace {

// A connection as cpp-httplib reads and writes it: first the bytes the gate read already, then the
// socket, each wait bounded by the time-out.
class GatedStream final : public httplib::Stream {
public:
    GatedStream(Connection &connection, std::chrono::milliseconds timeout)
        : m_connection(connection), m_timeoutMs(int(timeout.count()))
    {
    }

    bool is_readable() const override { return m_offset < m_connection.unread.size() || waitFor(POLLIN); }
    bool is_writable() const override { return waitFor(POLLOUT); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_offset < m_connection.unread.size()) {
            const std::size_t count = std::min(size, m_connection.unread.size() - m_offset);
            std::copy_n(m_connection.unread.data() + m_offset, count, ptr);
            m_offset += count;
            return ssize_t(count);
        }
        if (!waitFor(POLLIN))
            return -1;
        return ::recv(m_connection.fd, ptr, size, 0);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!waitFor(POLLOUT))
            return -1;
        return ::send(m_connection.fd, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { addressOf(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { addressOf(::getsockname, ip, port); }
    socket_t socket() const override { return m_connection.fd; }

    // What this request left unread (the start of the next one) stays with the connection.
    void keepTheRest()
    {
        m_connection.unread.erase(0, m_offset);
        m_offset = 0;
    }

private:
    bool waitFor(short events) const
    {
        pollfd waiting{m_connection.fd, events, 0};
        return ::poll(&waiting, 1, m_timeoutMs) > 0 && (waiting.revents & (events | POLLHUP | POLLERR)) != 0;
    }

    template<class Lookup>
    void addressOf(Lookup lookup, std::string &ip, int &port) const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (lookup(m_connection.fd, reinterpret_cast<sockaddr *>(&address), &length) != 0 || address.ss_family != AF_INET)
            return;
        const auto &inet = reinterpret_cast<const sockaddr_in &>(address);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &inet.sin_addr, text, sizeof text);
        ip = text;
        port = ntohs(inet.sin_port);
    }

    Connection &m_connection;
    const int m_timeoutMs;
    std::size_t m_offset = 0;
};

} // namespace

// cpp-httplib's pool, which stops taking connections from the gate before it shuts down.
class GatedHttpServer::Pool final : public httplib::TaskQueue {
public:
    Pool(std::size_t threads, ConnectionGate &gate, GatedHttpServer &server) : m_threads(threads), m_gate(gate)
    {
        m_gate.setDispatch([this, &server](std::shared_ptr<Connection> connection) {
            m_threads.enqueue([&server, connection = std::move(connection)] { server.serve(connection); });
        });
    }

    void enqueue(std::function<void()> job) override { m_threads.enqueue(std::move(job)); }

    void shutdown() override
    {
        m_gate.setDispatch({});
        m_threads.shutdown();
    }

private:
    httplib::ThreadPool m_threads;
    ConnectionGate &m_gate;
};

GatedHttpServer::GatedHttpServer(const Settings &settings) : m_settings(settings), m_gate(settings.limits, settings.clock)
{
    new_task_queue = [this] { return new Pool(m_settings.threads, m_gate, *this); };
}

GatedHttpServer::~GatedHttpServer()
{
    closeWaitingConnections();
}

void GatedHttpServer::closeWaitingConnections()
{
    m_gate.stop();
}

// Called on a thread of the pool for each accepted connection: it waits at the gate instead.
bool GatedHttpServer::process_and_close_socket(socket_t sock)
{
    m_gate.admit(std::make_shared<Connection>(sock));
    return true;
}

void GatedHttpServer::serve(const std::shared_ptr<Connection> &connection)
{
    GatedStream stream(*connection, m_settings.ioTimeout);
    for (;;) {
        const bool lastRequest = ++connection->requestsServed >= int(m_settings.keepAliveMaxRequests);
        bool closedByClient = false;
        const bool answered = process_request(stream, lastRequest, closedByClient, nullptr);
        if (!answered || closedByClient || lastRequest || !is_running())
            return;
        stream.keepTheRest();
        // A next request already read whole (pipelined) is served on this thread; any other waits at the gate.
        RequestHeadScanner next(m_settings.limits.maxBodyBytes);
        if (next.feed(connection->unread) != RequestHeadScanner::Verdict::Complete) {
            m_gate.admit(connection);
            return;
        }
    }
}

} // namespace sonovela::server
