#pragma once

#include "http/connection_gate.h"

#include <httplib.h>

#include <atomic>
#include <memory>

namespace sonovela::server {

// cpp-httplib's server with its connections held at a ConnectionGate between requests: a thread of
// the pool serves a connection only once a whole request head has arrived, and gives it back to the gate
// after the answer. (cpp-httplib 0.11 itself gives every connection a thread at once, restarts its read
// time-out with each byte, reads chunked bodies without a limit and counts no headers.)
class GatedHttpServer final : public httplib::Server {
public:
    struct Settings {
        std::size_t threads;
        std::size_t keepAliveMaxRequests;
        std::chrono::milliseconds ioTimeout;
        ConnectionGate::Limits limits;
        ConnectionGate::Clock clock;
    };

    explicit GatedHttpServer(const Settings &settings);
    ~GatedHttpServer() override;

    // Closes the connections waiting at the gate; call after stop() once the serving loop has ended.
    void closeWaitingConnections();

private:
    class Pool;

    bool process_and_close_socket(socket_t sock) override;
    void serve(const std::shared_ptr<Connection> &connection);

    const Settings m_settings;
    ConnectionGate m_gate;
};

} // namespace sonovela::server
