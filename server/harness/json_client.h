#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <httplib.h>

#include <string>

namespace sonovela::server::harness {

struct Answer {
    int status = 0;  // 0: no answer (refused, cut or timed out)
    QByteArray body; // without an answer, what went wrong

    // The body as JSON (an object or an array); undefined when it is not JSON.
    QJsonValue json() const;
    QJsonObject object() const { return json().toObject(); }
};

// One account's JSON client on a keep-alive loopback connection of its own, from 127.0.0.1 or from
// another loopback address (127.x.y.z), as another machine would connect.
class JsonClient {
public:
    explicit JsonClient(quint16 port, QString token = {}, const std::string &clientAddress = {});

    void setToken(const QString &token) { m_token = token; }

    Answer get(const std::string &path);
    Answer post(const std::string &path, const QJsonObject &body);
    Answer put(const std::string &path, const QJsonObject &body);

    // The access token of a sign-in; empty when it is refused.
    QString login(const QString &email, const QString &password);

private:
    httplib::Headers headers() const;

    httplib::Client m_http;
    QString m_token;
};

} // namespace sonovela::server::harness
