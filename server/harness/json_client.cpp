#include "json_client.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace sonovela::server::harness {

namespace {

std::string text(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

Answer answerOf(const httplib::Result &result)
{
    if (!result)
        return {0, QByteArray::fromStdString(httplib::to_string(result.error()))};
    return {result->status, QByteArray::fromStdString(result->body)};
}

} // namespace

QJsonValue Answer::json() const
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return QJsonValue(QJsonValue::Undefined);
}

JsonClient::JsonClient(quint16 port, QString token, const std::string &clientAddress)
    : m_http("127.0.0.1", port), m_token(std::move(token))
{
    // Not an interface's name, so cpp-httplib binds the socket to it as an address.
    if (!clientAddress.empty())
        m_http.set_interface(clientAddress);
    m_http.set_keep_alive(true);
    // A request and its answer go out at once instead of waiting on the peer's delayed acknowledgement.
    m_http.set_tcp_nodelay(true);
    // As long as the app waits for a connection and for an answer.
    m_http.set_connection_timeout(15, 0);
    m_http.set_read_timeout(15, 0);
}

Answer JsonClient::get(const std::string &path)
{
    return answerOf(m_http.Get(path, headers()));
}

Answer JsonClient::post(const std::string &path, const QJsonObject &body)
{
    return answerOf(m_http.Post(path, headers(), text(body), "application/json"));
}

Answer JsonClient::put(const std::string &path, const QJsonObject &body)
{
    return answerOf(m_http.Put(path, headers(), text(body), "application/json"));
}

QString JsonClient::login(const QString &email, const QString &password)
{
    return post("/auth/login", {{u"email"_s, email}, {u"password"_s, password}}).object().value(u"access_token"_s).toString();
}

httplib::Headers JsonClient::headers() const
{
    if (m_token.isEmpty())
        return {};
    return {{"Authorization", "Bearer " + m_token.toStdString()}};
}

} // namespace sonovela::server::harness
