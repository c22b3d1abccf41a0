#include "test_server.h"

#include <QJsonDocument>
#include <QTest>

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

TestServer::TestServer() : m_dataDirPath(m_dataDir.path())
{
    ServerConfig config;
    config.dataDir = m_dataDirPath;
    config.accessTokenLifetime = accessLifetime;
    config.seed = {listenerPassword, djPassword, collectiveKey};
    config.passwordHashCost = crypto::PasswordHashCost::minimal();
    config.clock = &m_clock;
    m_server = std::make_unique<DemoServer>(config);
    const quint16 port = m_server->start();
    m_client = std::make_unique<httplib::Client>("127.0.0.1", port);
    m_client->set_keep_alive(true);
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

HttpResult TestServer::send(const std::string &method, const std::string &path, const std::string &body,
                            const QString &token, const char *contentType)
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
    const HttpResult result = post("/auth/register", {{u"username"_s, username},
                                                      {u"email"_s, email},
                                                      {u"password"_s, u"secreto-1"_s},
                                                      {u"is_dj"_s, isDj}});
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

void makePending(TestServer &server, const QString &token, qint64 sessionId)
{
    const HttpResult result = server.post("/users/me/sessions/" + std::to_string(sessionId) + "/interaction",
                                          {{u"interaction_type"_s, u"pending_rating_prompted"_s}}, token);
    QCOMPARE(result.status, 200);
}

} // namespace sonovela::server::testing
