#pragma once

#include "app/server_config.h"

#include <QString>

#include <chrono>
#include <memory>
#include <thread>

namespace sonovela::server {

class Clock;
class GatedHttpServer;
class Router;
struct Services;

// The whole demo service: database, seed data and HTTP routes on 127.0.0.1.
class DemoServer {
public:
    static constexpr std::size_t maxBodyBytes = 10 * 1024 * 1024;
    static constexpr std::size_t threadCount = 64;
    static constexpr std::chrono::seconds ioTimeout{5};
    // For a whole request head, however its bytes trickle in.
    static constexpr std::chrono::seconds requestHeadDeadline{10};
    static constexpr std::size_t keepAliveMaxRequests = 20;

    // Creates the data folder, migrates the database and seeds it on the first start.
    explicit DemoServer(ServerConfig config);
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    // Binds 127.0.0.1 (the configured port, or a free one for 0) and serves on a background thread.
    quint16 start();
    // Stops serving and waits for the serving thread; call from the thread that started it.
    void stop();

    QString baseUrl() const;
    bool seededNow() const { return m_seededNow; }

private:
    void installErrorHandler();

    ServerConfig m_config;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<crypto::PasswordHasher> m_argon2;
    // Argon2id, a few hashes at a time.
    std::unique_ptr<crypto::PasswordHasher> m_ownHasher;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<GatedHttpServer> m_http;
    // The routes' handlers refer to the router, so it lives as long as the server.
    std::unique_ptr<Router> m_router;
    std::thread m_thread;
    quint16 m_port = 0;
    bool m_seededNow = false;
};

} // namespace sonovela::server
