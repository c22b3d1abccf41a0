#pragma once

#include "app/demo_server.h"
#include "manual_clock.h"

#include <QByteArray>
#include <QJsonArray>
#include <QSize>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

#include <httplib.h>

#include <functional>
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
    // `configure` may change the settings before the server starts.
    explicit TestServer(const std::function<void(ServerConfig &)> &configure = {});
    ~TestServer();

    ManualClock &clock() { return m_clock; }
    const QString &dataDir() const { return m_dataDirPath; }
    QString baseUrl() const { return m_server->baseUrl(); }
    quint16 port() const { return m_port; }

    HttpResult get(const std::string &path, const QString &token = {});
    HttpResult post(const std::string &path, const QJsonObject &body, const QString &token = {});
    HttpResult put(const std::string &path, const QJsonObject &body, const QString &token = {});
    HttpResult patch(const std::string &path, const QJsonObject &body, const QString &token = {});
    HttpResult del(const std::string &path, const QString &token = {});
    HttpResult send(const std::string &method, const std::string &path, const std::string &body, const QString &token = {},
                    const char *contentType = "application/json");
    HttpResult upload(const std::string &path, const char *field, const QByteArray &bytes, const QString &token);
    HttpResult getWithHeaders(const std::string &path, const httplib::Headers &headers);
    // Over a connection of its own, so that several threads may send at once.
    HttpResult postFromAnotherClient(const std::string &path, const QJsonObject &body, const QString &token = {}) const;
    // From a client at another loopback address (127.x.y.z), as another machine would connect.
    HttpResult sendFrom(const char *clientAddress, const std::string &method, const std::string &path, const QJsonObject &body,
                        const QString &token = {}) const;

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
    quint16 m_port = 0;
    std::unique_ptr<httplib::Client> m_client;
    QString m_lastRefreshToken;
};

// The "id" of each record, in order.
QList<qint64> idsOf(const QJsonArray &records);

// A real picture in the given format ("PNG", "JPEG"), small unless told, as an image picker would upload it.
QByteArray encodedPicture(const char *format, QSize size = QSize(24, 16));

// The size of the picture in the bytes; an invalid size when they are no picture.
QSize pictureSize(const QByteArray &bytes);

// Other spellings of the same signature bytes (base64url of an HMAC-SHA256), which must all be refused.
enum class Respelling { LastCharacter, Padding, StandardAlphabet };
QString respelled(const QString &signature, Respelling how);

// Seed sessions go to their DJs in a shuffled order: data rows name "the DJ's own session" and "another
// DJ's session" by these markers, and the test finds one of each.
inline constexpr qint64 ownSession = -1;
inline constexpr qint64 othersSession = -2;
qint64 sessionOfDj(TestServer &server, const QString &djToken);
qint64 sessionOfAnotherDj(TestServer &server, const QString &djToken);
// A marker replaced by such a session; any other id as it is.
qint64 resolvedSession(TestServer &server, const QString &djToken, qint64 sessionId);

inline const QStringList seedDjNames = {QStringLiteral("dj_demo"), QStringLiteral("aurora_vip"), QStringLiteral("kiko_breaks"),
                                        QStringLiteral("luna_ambient")};

// The drive file id of a session the listener may discover.
QString driveFileIdOf(TestServer &server, const QString &token, qint64 sessionId);

// Asks for the session's stream URL as if `ago` earlier on the server's clock; the clock ends where it was.
HttpResult streamUrlIssuedAgo(TestServer &server, const QString &token, qint64 sessionId, std::chrono::seconds ago);

// A session the listener may vote: streamed 20 minutes ago and then prompted by the player.
void makePending(TestServer &server, const QString &token, qint64 sessionId);

} // namespace sonovela::server::testing
