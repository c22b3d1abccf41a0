#pragma once

#include "app/demo_server.h"
#include "manual_clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

#include <httplib.h>

#include <memory>

namespace sonovela::server::testing {

// Seed secrets of every test server.
inline const QString listenerPassword = QStringLiteral("oyente-test");
inline const QString djPassword = QStringLiteral("dj-test-pass");
inline const QString collectiveKey = QStringLiteral("clave-test");
inline constexpr std::chrono::seconds accessLifetime{60};

struct HttpResult {
    int status = 0;
    QByteArray body;
    httplib::Headers headers;

    QJsonValue json() const;
    QJsonObject object() const { return json().toObject(); }
    QJsonArray array() const { return json().toArray(); }
    QString error() const { return object().value(QStringLiteral("error")).toString(); }
    std::string header(const char *name) const;
};

// The real demo server on 127.0.0.1 and a free port, with a fresh data folder, a manual clock and
// cheap password hashing; requests go through cpp-httplib's client.
class TestServer {
public:
    TestServer();
    ~TestServer();

    ManualClock &clock() { return m_clock; }
    const QString &dataDir() const { return m_dataDirPath; }
    QString baseUrl() const { return m_server->baseUrl(); }

    HttpResult get(const std::string &path, const QString &token = {});
    HttpResult post(const std::string &path, const QJsonObject &body, const QString &token = {});
    HttpResult put(const std::string &path, const QJsonObject &body, const QString &token = {});
    HttpResult patch(const std::string &path, const QJsonObject &body, const QString &token = {});
    HttpResult del(const std::string &path, const QString &token = {});
    HttpResult send(const std::string &method, const std::string &path, const std::string &body,
                    const QString &token = {}, const char *contentType = "application/json");
    HttpResult upload(const std::string &path, const char *field, const QByteArray &bytes, const QString &token);
    HttpResult getWithHeaders(const std::string &path, const httplib::Headers &headers);

    // Signs in and returns the access token (and remembers the refresh token).
    QString login(const QString &email, const QString &password);
    QString lastRefreshToken() const { return m_lastRefreshToken; }
    QString loginListener() { return login(QStringLiteral("oyente@sonovela.test"), listenerPassword); }
    QString loginDj() { return login(QStringLiteral("dj@sonovela.test"), djPassword); }
    // Registers a fresh account and signs it in.
    QString registerAndLogin(const QString &username, bool isDj = false);
    qint64 userId(const QString &token);

private:
    httplib::Headers authorization(const QString &token) const;

    ManualClock m_clock;
    QTemporaryDir m_dataDir;
    QString m_dataDirPath;
    std::unique_ptr<DemoServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
    QString m_lastRefreshToken;
};

// The "id" of each record, in order.
QList<qint64> idsOf(const QJsonArray &records);

// A session the listener may vote: prompted by the player, as after 20 minutes of listening.
void makePending(TestServer &server, const QString &token, qint64 sessionId);

} // namespace sonovela::server::testing
