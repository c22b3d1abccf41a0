#pragma once

#include "http/request_head.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sonovela::server {

// An accepted connection and the bytes read from it that no request has used yet.
struct Connection {
    explicit Connection(int socket) : fd(socket) {}
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    int fd;
    std::string unread;
    int requestsServed = 0;
};

// Where connections wait, without a thread of the server each, until a whole request head has arrived:
// one thread watches them all (epoll) and hands each on once its head is complete. A head gets one
// deadline for all its bytes; an idle kept-alive connection, another. Heads that cannot be served (too
// many or too large headers, a chunked or too long body) are answered here and closed.
class ConnectionGate {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Dispatch = std::function<void(std::shared_ptr<Connection>)>;

    struct Limits {
        std::chrono::milliseconds headDeadline;
        std::chrono::milliseconds idleDeadline;
        std::size_t maxBodyBytes;
    };

    ConnectionGate(Limits limits, Clock clock);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate &) = delete;
    ConnectionGate &operator=(const ConnectionGate &) = delete;

    // Where complete heads go; none drops them (the connections close).
    void setDispatch(Dispatch dispatch);
    // Takes a connection until its next request head is complete; safe from any thread.
    void admit(std::shared_ptr<Connection> connection);
    // Closes every waiting connection and ends the watching thread.
    void stop();

private:
    struct Waiting {
        std::shared_ptr<Connection> connection;
        RequestHeadScanner scanner;
        std::chrono::steady_clock::time_point deadline;
        bool refused = false; // answered; drained briefly before closing, so the answer is not lost
    };

    void run();
    void take(std::shared_ptr<Connection> connection);
    void judge(Waiting &waiting, bool wasBegun);
    void readFrom(int fd);
    void refuse(Waiting &waiting, int status);
    void handOn(int fd);
    void drop(int fd);
    void closeExpired();

    const Limits m_limits;
    const Clock m_clock;
    int m_epoll = -1;
    int m_wake = -1;
    std::mutex m_mutex; // guards m_inbox, m_dispatch, m_stopping
    std::vector<std::shared_ptr<Connection>> m_inbox;
    Dispatch m_dispatch;
    bool m_stopping = false;
    std::map<int, Waiting> m_waiting; // the watching thread's own
    std::thread m_thread;
};

} // namespace sonovela::server
