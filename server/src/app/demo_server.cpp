#include "app/demo_server.h"

#include "app/routes/routes.h"
#include "app/seed.h"
#include "app/services.h"
#include "base/clock.h"
#include "http/gated_http_server.h"
#include "http/router.h"
#include "security/bounded_password_hasher.h"
#include "security/crypto.h"

#include <QDir>

#include <httplib.h>

#include <stdexcept>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

QString errorText(int status)
{
    switch (status) {
    case 404:
        return u"Ruta no encontrada."_s;
    case 413:
        return u"La petición es demasiado grande (máximo 10 MB)."_s;
    case 416:
        return u"El rango pedido está fuera del audio."_s;
    default:
        return status < 500 ? u"Petición no válida."_s : u"Error interno del servidor."_s;
    }
}

} // namespace

DemoServer::DemoServer(ServerConfig config) : m_config(std::move(config))
{
    crypto::initialise();
    if (!QDir().mkpath(m_config.dataDir))
        throw std::runtime_error("cannot create the data folder " + m_config.dataDir.toStdString());
    if (!m_config.clock)
        m_ownClock = std::make_unique<SystemClock>();
    // A hasher given by the configuration (tests) is used as it is.
    if (!m_config.passwordHasher) {
        m_argon2 = std::make_unique<crypto::Argon2idHasher>(m_config.passwordHashCost);
        const std::ptrdiff_t slots = crypto::BoundedPasswordHasher::slotsForThisMachine();
        m_ownHasher = std::make_unique<crypto::BoundedPasswordHasher>(*m_argon2, slots,
                                                                      crypto::BoundedPasswordHasher::waitingForSlots(slots));
    }
    m_services = std::make_unique<Services>(m_config, m_config.clock ? *m_config.clock : *m_ownClock,
                                            m_config.passwordHasher ? *m_config.passwordHasher : *m_ownHasher);
    m_seededNow = seed::seedOnce(*m_services, m_config.seed, m_config.effectiveDriveRoot());

    // Slow or idle clients wait at the gate without a thread; a thread serves only a request whose head
    // has arrived, and its reads and writes time out.
    m_http = std::make_unique<GatedHttpServer>(GatedHttpServer::Settings{
        threadCount,
        keepAliveMaxRequests,
        ioTimeout,
        {requestHeadDeadline, ioTimeout, maxBodyBytes},
        m_config.connectionTime ? m_config.connectionTime : [] { return std::chrono::steady_clock::now(); }});
    m_http->set_payload_max_length(maxBodyBytes);
    // Every answer is only what its Content-Type says, never sniffed into a page.
    m_http->set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    // An answer's head and body leave in separate writes: with Nagle's algorithm the body waited for the
    // client's delayed acknowledgement, about 40 ms on every answer.
    m_http->set_tcp_nodelay(true);
    installErrorHandler();
    m_router = std::make_unique<Router>(*m_http, m_services->db, m_services->tokens);
    registerAuthRoutes(*m_router, *m_services);
    registerSessionRoutes(*m_router, *m_services);
    registerListenerRoutes(*m_router, *m_services);
    registerProfileRoutes(*m_router, *m_services);
    registerCollectiveRoutes(*m_router, *m_services);
    registerAchievementRoutes(*m_router, *m_services);
    registerMediaRoutes(*m_router, *m_services);
}

DemoServer::~DemoServer()
{
    stop();
}

// Answers that cpp-httplib makes itself (no route, body too large, bad range) get a JSON error too.
void DemoServer::installErrorHandler()
{
    const httplib::Server::HandlerWithResponse handler = [this](const httplib::Request &request, httplib::Response &response) {
        if (!response.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        // An empty 416 is cpp-httplib's answer to a Range header it could not parse.
        if (response.status == 416 && m_router && m_router->answerIgnoringRange(request, response))
            return httplib::Server::HandlerResponse::Handled;
        Router::sendError(response, response.status, errorText(response.status));
        return httplib::Server::HandlerResponse::Handled;
    };
    m_http->set_error_handler(handler);
}

quint16 DemoServer::start()
{
    const char *host = "127.0.0.1";
    // cpp-httplib listens with a backlog of 5, compiled into the library: a burst of connections
    // overflowed it, and a client whose connection fell out was cut after a second. The listening
    // socket is caught as it is made, and its backlog raised once it listens.
    socket_t listening = -1;
    m_http->set_socket_options([&listening](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    int port = -1;
    if (m_config.port == 0)
        port = m_http->bind_to_any_port(host);
    else if (m_http->bind_to_port(host, m_config.port))
        port = m_config.port;
    m_http->set_socket_options(httplib::default_socket_options);
    if (port <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(m_config.port));
    if (::listen(listening, SOMAXCONN) != 0)
        throw std::runtime_error("cannot raise the connection backlog");
    m_port = quint16(port);
    m_services->urls.setBase(baseUrl());
    m_thread = std::thread([this] { m_http->listen_after_bind(); });
    // A stop() before the serving loop runs would find nothing to stop, and the loop would run on.
    while (!m_http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_port;
}

void DemoServer::stop()
{
    m_http->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_http->closeWaitingConnections();
}

QString DemoServer::baseUrl() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_port);
}

} // namespace sonovela::server
