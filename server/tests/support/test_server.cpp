#include "test_server.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace sonovela::server::testing {

QJsonValue HttpResult::json() const
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return QJsonValue::Undefined;
}

std::string HttpResult::header(const char *name) const
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

TestServer::TestServer(const std::function<void(ServerConfig &)> &configure) : m_dataDirPath(m_dataDir.path())
{
    ServerConfig config;
    config.dataDir = m_dataDirPath;
    config.accessTokenLifetime = accessLifetime;
    config.seed = {listenerPassword, djPassword, collectiveKey};
    config.passwordHashCost = crypto::PasswordHashCost::minimal();
    config.clock = &m_clock;
    if (configure)
        configure(config);
    m_server = std::make_unique<DemoServer>(config);
    m_port = m_server->start();
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
    m_client->set_keep_alive(true);
    // A body sent in a write of its own would otherwise wait for the server's delayed acknowledgement.
    m_client->set_tcp_nodelay(true);
}

TestServer::~TestServer()
{
    m_client.reset();
    m_server->stop();
}

httplib::Headers TestServer::authorization(const QString &token) const
{
    if (token.isEmpty())
        return {};
    return {{"Authorization", "Bearer " + token.toStdString()}};
}

static HttpResult toResult(const httplib::Result &result)
{
    if (!result)
        throw std::runtime_error("request failed: " + httplib::to_string(result.error()));
    return {result->status, QByteArray::fromStdString(result->body), result->headers};
}

static std::string jsonText(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

HttpResult TestServer::get(const std::string &path, const QString &token)
{
    return toResult(m_client->Get(path, authorization(token)));
}

HttpResult TestServer::getWithHeaders(const std::string &path, const httplib::Headers &headers)
{
    return toResult(m_client->Get(path, headers));
}

HttpResult TestServer::post(const std::string &path, const QJsonObject &body, const QString &token)
{
    return send("POST", path, jsonText(body), token);
}

HttpResult TestServer::put(const std::string &path, const QJsonObject &body, const QString &token)
{
    return send("PUT", path, jsonText(body), token);
}

HttpResult TestServer::patch(const std::string &path, const QJsonObject &body, const QString &token)
{
    return send("PATCH", path, jsonText(body), token);
}

HttpResult TestServer::del(const std::string &path, const QString &token)
{
    return toResult(m_client->Delete(path, authorization(token)));
}

HttpResult TestServer::send(const std::string &method, const std::string &path, const std::string &body, const QString &token,
                            const char *contentType)
{
    const httplib::Headers headers = authorization(token);
    if (method == "POST")
        return toResult(m_client->Post(path, headers, body, contentType));
    if (method == "PUT")
        return toResult(m_client->Put(path, headers, body, contentType));
    if (method == "PATCH")
        return toResult(m_client->Patch(path, headers, body, contentType));
    throw std::invalid_argument("unsupported method " + method);
}

HttpResult TestServer::postFromAnotherClient(const std::string &path, const QJsonObject &body, const QString &token) const
{
    httplib::Client client("127.0.0.1", m_port);
    return toResult(client.Post(path, authorization(token), jsonText(body), "application/json"));
}

HttpResult TestServer::sendFrom(const char *clientAddress, const std::string &method, const std::string &path,
                                const QJsonObject &body, const QString &token) const
{
    httplib::Client client("127.0.0.1", m_port);
    // Not an interface's name, so cpp-httplib binds the socket to it as an address.
    client.set_interface(clientAddress);
    const std::string text = jsonText(body);
    if (method == "PUT")
        return toResult(client.Put(path, authorization(token), text, "application/json"));
    if (method == "POST")
        return toResult(client.Post(path, authorization(token), text, "application/json"));
    throw std::invalid_argument("unsupported method " + method);
}

HttpResult TestServer::upload(const std::string &path, const char *field, const QByteArray &bytes, const QString &token)
{
    const httplib::MultipartFormDataItems items = {{field, bytes.toStdString(), "picture.png", "image/png"}};
    return toResult(m_client->Post(path, authorization(token), items));
}

QString TestServer::login(const QString &email, const QString &password)
{
    const HttpResult result = post("/auth/login", {{u"email"_s, email}, {u"password"_s, password}});
    if (result.status != 200)
        throw std::runtime_error("login failed: " + result.body.toStdString());
    m_lastRefreshToken = result.object().value(u"refresh_token"_s).toString();
    return result.object().value(u"access_token"_s).toString();
}

QString TestServer::registerAndLogin(const QString &username, bool isDj)
{
    const QString email = username + u"@example.test"_s;
    const HttpResult result = post(
        "/auth/register", {{u"username"_s, username}, {u"email"_s, email}, {u"password"_s, u"secreto-1"_s}, {u"is_dj"_s, isDj}});
    if (result.status != 201)
        throw std::runtime_error("register failed: " + result.body.toStdString());
    return login(email, u"secreto-1"_s);
}

qint64 TestServer::userId(const QString &token)
{
    return get("/profile/me", token).object().value(u"id"_s).toInteger();
}

QList<qint64> idsOf(const QJsonArray &records)
{
    QList<qint64> ids;
    for (const QJsonValue &record : records)
        ids.append(record.toObject().value(u"id"_s).toInteger());
    return ids;
}

QByteArray encodedPicture(const char *format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error(std::string("cannot encode a picture as ") + format);
    return bytes;
}

QSize pictureSize(const QByteArray &bytes)
{
    return QImage::fromData(bytes).size();
}

QString respelled(const QString &signature, Respelling how)
{
    static const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"_s;
    QString other = signature;
    switch (how) {
    case Respelling::LastCharacter:
        // The last of 43 characters carries 4 bits and 2 unused ones: setting an unused bit keeps the bytes.
        other.back() = alphabet.at(alphabet.indexOf(other.back()) ^ 1);
        break;
    case Respelling::Padding:
        other += u'=';
        break;
    case Respelling::StandardAlphabet:
        other.replace(u'-', u'+').replace(u'_', u'/');
        break;
    }
    return other;
}

qint64 sessionOfDj(TestServer &server, const QString &djToken)
{
    const QList<qint64> own = idsOf(server.get("/profile/me/dj/my-sessions", djToken).array());
    return own.isEmpty() ? 0 : *std::min_element(own.begin(), own.end());
}

qint64 sessionOfAnotherDj(TestServer &server, const QString &djToken)
{
    const QList<qint64> own = idsOf(server.get("/profile/me/dj/my-sessions", djToken).array());
    for (qint64 id = 1; id <= 35; ++id) {
        if (!own.contains(id))
            return id;
    }
    return 0;
}

qint64 resolvedSession(TestServer &server, const QString &djToken, qint64 sessionId)
{
    if (sessionId == ownSession)
        return sessionOfDj(server, djToken);
    if (sessionId == othersSession)
        return sessionOfAnotherDj(server, djToken);
    return sessionId;
}

QString driveFileIdOf(TestServer &server, const QString &token, qint64 sessionId)
{
    const QJsonArray discovery = server.get("/sessions", token).array();
    const qsizetype index = idsOf(discovery).indexOf(sessionId);
    return index < 0 ? QString() : discovery.at(index).toObject().value(u"drive_file_id"_s).toString();
}

HttpResult streamUrlIssuedAgo(TestServer &server, const QString &token, qint64 sessionId, std::chrono::seconds ago)
{
    const std::string path = "/sessions/stream_url/" + driveFileIdOf(server, token, sessionId).toStdString();
    // Tokens issued now stay valid in the past, so the clock goes back rather than tokens going stale.
    server.clock().advance(-ago);
    const HttpResult result = server.get(path, token);
    server.clock().advance(ago);
    return result;
}

void makePending(TestServer &server, const QString &token, qint64 sessionId)
{
    QCOMPARE(streamUrlIssuedAgo(server, token, sessionId, std::chrono::minutes(20)).status, 200);
    const HttpResult result = server.post("/users/me/sessions/" + std::to_string(sessionId) + "/interaction",
                                          {{u"interaction_type"_s, u"pending_rating_prompted"_s}}, token);
    QCOMPARE(result.status, 200);
}

} // namespace sonovela::server::testing
