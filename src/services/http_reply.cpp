#include "services/http_reply.h"

#include "models/json_parser.h"
#include "services/signal_or_destruction.h"

#include <QNetworkReply>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

using Kind = TransportFailure::Kind;

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

Kind classify(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return Kind::Other;
    default:
        return Kind::ConnectionError;
    }
}

// Aborts a reply that does not connect, or goes quiet, within the configured times.
// The connect phase ends with the first sign of a live connection.
class ReplyDeadline {
public:
    ReplyDeadline(Scheduler &scheduler, QNetworkReply *reply, const ApiConfig &config)
        : m_scheduler(scheduler), m_reply(reply), m_receiveTimeout(config.receiveTimeout)
    {
        arm(config.connectTimeout, Kind::ConnectTimeout);
        const auto onActivity = [this] { arm(m_receiveTimeout, Kind::ReceiveTimeout); };
        m_connections = {
            QObject::connect(reply, &QNetworkReply::encrypted, onActivity),
            QObject::connect(reply, &QNetworkReply::requestSent, onActivity),
            QObject::connect(reply, &QNetworkReply::uploadProgress, onActivity),
            QObject::connect(reply, &QNetworkReply::metaDataChanged, onActivity),
            QObject::connect(reply, &QNetworkReply::readyRead, onActivity),
        };
    }
    ReplyDeadline(const ReplyDeadline &) = delete;
    ReplyDeadline &operator=(const ReplyDeadline &) = delete;
    ~ReplyDeadline()
    {
        for (const auto &connection : m_connections)
            QObject::disconnect(connection);
    }

    std::optional<Kind> expired() const { return m_expired; }
    void finish() { m_timer.reset(); }

private:
    void arm(Milliseconds delay, Kind kind)
    {
        m_timer = m_scheduler.singleShot(delay, [this, kind] {
            m_expired = kind;
            if (m_reply)
                m_reply->abort();
        });
    }

    Scheduler &m_scheduler;
    QPointer<QNetworkReply> m_reply;
    Milliseconds m_receiveTimeout;
    TimerPtr m_timer;
    std::optional<Kind> m_expired;
    std::vector<QMetaObject::Connection> m_connections;
};

// Aborts a reply whose answer grows past what the client reads, before it is all in memory.
class AnswerSizeLimit {
public:
    explicit AnswerSizeLimit(QNetworkReply *reply)
        : m_connection(
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64 total) {
                if (received <= maxJsonTextBytes && total <= maxJsonTextBytes)
                    return;
                m_exceeded = true;
                reply->abort();
            }))
    {
    }
    AnswerSizeLimit(const AnswerSizeLimit &) = delete;
    AnswerSizeLimit &operator=(const AnswerSizeLimit &) = delete;
    ~AnswerSizeLimit() { QObject::disconnect(m_connection); }

    bool exceeded() const { return m_exceeded; }

private:
    QMetaObject::Connection m_connection;
    bool m_exceeded = false;
};

// Owns a reply for one request; the network manager may have deleted it already.
class ReplyHolder {
public:
    explicit ReplyHolder(QNetworkReply *reply) : m_reply(reply) {}
    ReplyHolder(const ReplyHolder &) = delete;
    ReplyHolder &operator=(const ReplyHolder &) = delete;
    ~ReplyHolder()
    {
        if (m_reply)
            m_reply->deleteLater();
    }
    QNetworkReply *operator->() const { return m_reply; }
    QNetworkReply *get() const { return m_reply; }

private:
    QPointer<QNetworkReply> m_reply;
};

} // namespace

QCoro::Task<HttpResponse> awaitResponse(QNetworkReply *started, Scheduler &scheduler, ApiConfig config)
{
    ReplyHolder reply(started);
    ReplyDeadline deadline(scheduler, started, config);
    const AnswerSizeLimit sizeLimit(started);
    co_await SignalOrDestruction(started, &QNetworkReply::finished);
    deadline.finish();
    // Gone with its network manager: the client is closing.
    if (!reply.get())
        throw TransportFailure{Kind::Other, std::nullopt, {}};
    if (sizeLimit.exceeded())
        throw TransportFailure{Kind::MalformedAnswer, std::nullopt, {}};
    if (deadline.expired() == Kind::ConnectTimeout)
        throw TransportFailure{Kind::ConnectTimeout, std::nullopt, {}};
    if (deadline.expired() == Kind::ReceiveTimeout)
        throw TransportFailure{Kind::ReceiveTimeout, std::nullopt, u"El servidor tardó demasiado en responder."_s};

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt numbers network-layer errors below 100: an answer cut off mid-body is no answer.
    const bool transportBroke = reply->error() != QNetworkReply::NoError && reply->error() < 100;
    // A success whose content Qt could not deliver (a decompression it refused, say) is no answer.
    const bool contentBroke = status.isValid() && isSuccess(status.toInt()) && reply->error() != QNetworkReply::NoError;
    if (contentBroke && !transportBroke)
        throw TransportFailure{Kind::MalformedAnswer, std::nullopt, {}};
    if (status.isValid() && !transportBroke)
        co_return HttpResponse{status.toInt(), reply->readAll()};
    throw TransportFailure{classify(reply->error()), std::nullopt, reply->errorString()};
}

} // namespace sonovela
