#include "services/api_service.h"

#include "core/core_providers.h"
#include "core/secret_redaction.h"
#include "models/answer_reader.h"
#include "models/json_parser.h"
#include "services/api_failure.h"
#include "services/auth_service.h"
#include "services/secure_store.h"
#include "services/signal_or_destruction.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace sonovela {

struct ApiService::Request {
    QByteArray method;
    QString path;
    std::optional<JsonObject> json;
    std::optional<PickedFile> file;
    QString fieldName;
    TokenRenewal renewal = TokenRenewal::allowed;
};

struct ApiService::Response {
    int status = 0;
    QByteArray body;
};

// A failure of the transport, before it becomes an ApiFailure for the caller.
struct ApiService::TransportFailure {
    enum class Kind {
        BadStatus,       // an answer outside 2xx; `response` holds it
        ConnectTimeout,
        ReceiveTimeout,
        ConnectionError, // refused, reset, name resolution, no network
        MalformedAnswer, // an answer the client does not read: too large, not UTF-8, nested too deep
        Other,           // certificate failure, cancellation, redirect refused
        SessionExpired,  // renewal failed and the user was logged out
    };
    Kind kind;
    std::optional<Response> response;
    QString description;
};

namespace {

using Kind = ApiService::TransportFailure::Kind;

// A renewal whose session was signed out before its answer came.
struct SignedOutMeanwhile {};

const auto sessionExpiredText = u"Tu sesión ha expirado. Por favor, inicia sesión de nuevo."_s;

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The message of the ApiFailure for a transport failure; the first matching row wins.
JsonValue handleRequestError(const ApiService::TransportFailure &failure, const QString &path)
{
    if (failure.kind == Kind::SessionExpired)
        return sessionExpiredText;
    if (failure.response)
        return errorAnswerMessage(failure.response->status, failure.response->body, path);
    switch (failure.kind) {
    case Kind::BadStatus:
    case Kind::ConnectTimeout:
    case Kind::ConnectionError:
    case Kind::MalformedAnswer:
        return u"No se pudo conectar con el servidor."_s;
    default:
        return failure.description.isEmpty() ? u"Ocurrió un error inesperado."_s : failure.description;
    }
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
        : m_connection(QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                                        [this, reply](qint64 received, qint64 total) {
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

QByteArray quotedHeaderValue(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s).remove(u'\r').remove(u'\n');
    return '"' + escaped.toUtf8() + '"';
}

QHttpMultiPart *buildMultipart(const PickedFile &file, const QString &fieldName)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setRawHeader("Content-Disposition",
                      "form-data; name=" + quotedHeaderValue(fieldName) + "; filename=" + quotedHeaderValue(file.name));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file.name, QMimeDatabase::MatchExtension);
    const QString contentType = type.isDefault() ? u"application/octet-stream"_s : type.name();
    part.setRawHeader("Content-Type", contentType.toUtf8());
    part.setBody(file.bytes);
    multipart->append(part);
    return multipart;
}

} // namespace

PickedFile PickedFile::fromPath(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error((u"No se pudo leer el archivo: "_s + file.errorString()).toStdString());
    return {QFileInfo(file).fileName(), file.readAll()};
}

ApiService::ApiService(Container &container)
    : m_container(container)
    , m_config(container.read(apiConfigProvider))
    , m_scheduler(container.read(schedulerProvider))
    , m_store(container.read(secureStorageProvider))
{
    // Never follow a redirect to another origin: Qt would copy the bearer token along.
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

// The network manager deletes the replies it still holds as it goes; the requests waiting on them
// resume then, see the service closing and end without renewing, repeating or signing out.
ApiService::~ApiService()
{
    m_closing = true;
}

bool ApiService::usable(const QPointer<ApiService> &self)
{
    return self && !self->m_closing;
}

QCoro::Task<JsonValue> ApiService::get(QString path)
{
    return send({.method = "GET", .path = std::move(path)});
}

QCoro::Task<JsonValue> ApiService::post(QString path, JsonObject data, TokenRenewal renewal)
{
    return send({.method = "POST", .path = std::move(path), .json = std::move(data), .renewal = renewal});
}

QCoro::Task<JsonValue> ApiService::put(QString path, JsonObject data, TokenRenewal renewal)
{
    return send({.method = "PUT", .path = std::move(path), .json = std::move(data), .renewal = renewal});
}

QCoro::Task<JsonValue> ApiService::patch(QString path, JsonObject data)
{
    return send({.method = "PATCH", .path = std::move(path), .json = std::move(data)});
}

QCoro::Task<JsonValue> ApiService::deleteResource(QString path)
{
    return send({.method = "DELETE", .path = std::move(path)});
}

QCoro::Task<JsonValue> ApiService::postMultipart(QString path, PickedFile file, QString fieldName)
{
    return send({.method = "POST", .path = std::move(path), .file = std::move(file), .fieldName = std::move(fieldName)});
}

QCoro::Task<JsonValue> ApiService::send(Request request)
{
    QPointer<ApiService> self(this);
    ++m_requestsInFlight;
    const auto settle = qScopeGuard([self] {
        if (usable(self) && --self->m_requestsInFlight == 0)
            Q_EMIT self->requestsSettled();
    });
    std::optional<TransportFailure> failure;
    try {
        Response response = co_await perform(request, std::nullopt);
        if (!isSuccess(response.status))
            failure = TransportFailure{Kind::BadStatus, std::move(response), {}};
        else if (std::optional<JsonValue> answer = decodeAnswerBody(response.body))
            co_return std::move(*answer);
        else
            failure = TransportFailure{Kind::MalformedAnswer, std::nullopt, {}};
    } catch (const TransportFailure &transportFailure) {
        failure = transportFailure;
    }

    const bool renewable = failure->response && failure->response->status == 401
                           && request.renewal == TokenRenewal::allowed;
    if (renewable && self) {
        if (std::optional<JsonValue> repeated = co_await renewAndRepeat(request))
            co_return std::move(*repeated);
        failure = TransportFailure{Kind::SessionExpired, std::nullopt, {}};
    }
    throw ApiFailure(handleRequestError(*failure, request.path));
}

// One renewal at a time: requests refused while it runs wait for it and repeat with its token, so a
// burst of 401s renews once. A failed renewal or a refused repeat signs the user out.
QCoro::Task<std::optional<JsonValue>> ApiService::renewAndRepeat(const Request &request)
{
    QPointer<ApiService> self(this);
    std::optional<QString> token;
    if (m_renewing) {
        co_await SignalOrDestruction(this, &ApiService::renewalEnded);
        // None when that renewal failed or the user signed out: the session has ended already.
        if (usable(self))
            token = co_await m_store.read(QString::fromLatin1(tokenKeys::accessToken));
        if (!usable(self) || !token)
            co_return std::nullopt;
    } else {
        m_renewing = true;
        const auto ended = qScopeGuard([self] {
            if (self) {
                self->m_renewing = false;
                Q_EMIT self->renewalEnded();
            }
        });
        bool signedOutMeanwhile = false;
        try {
            token = co_await refreshToken();
        } catch (const SignedOutMeanwhile &) {
            signedOutMeanwhile = true;
        } catch (...) {
        }
        // A sign-out during the renewal already ended the session; a later sign-in must stay.
        if (signedOutMeanwhile || !usable(self))
            co_return std::nullopt;
        if (!token) {
            co_await m_container.read(authStateProvider).logout();
            co_return std::nullopt;
        }
    }
    try {
        const Response repeated = co_await perform(request, token);
        if (isSuccess(repeated.status)) {
            if (std::optional<JsonValue> answer = decodeAnswerBody(repeated.body))
                co_return answer;
        }
    } catch (...) {
    }
    if (usable(self))
        co_await m_container.read(authStateProvider).logout();
    co_return std::nullopt;
}

QNetworkRequest ApiService::networkRequest(const QString &path) const
{
    QUrl url = m_config.baseUrl;
    QString basePath = url.path(QUrl::FullyEncoded);
    if (basePath.endsWith(u'/'))
        basePath.chop(1);
    // Tolerant mode keeps the percent-encoding that pathSegment() put into `path`.
    url.setPath(basePath + path, QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

QCoro::Task<ApiService::Response> ApiService::perform(const Request &request, std::optional<QString> bearer)
{
    QPointer<ApiService> self(this);
    if (!bearer)
        bearer = co_await m_store.read(QString::fromLatin1(tokenKeys::accessToken));
    if (!usable(self))
        throw TransportFailure{Kind::Other, std::nullopt, {}};

    QNetworkRequest networkRequest = this->networkRequest(request.path);
    if (bearer) {
        SecretRedaction::add(*bearer);
        networkRequest.setRawHeader("Authorization", "Bearer " + bearer->toUtf8());
    }
    QNetworkReply *started = nullptr;
    if (request.file) {
        QHttpMultiPart *multipart = buildMultipart(*request.file, request.fieldName);
        started = m_network.post(networkRequest, multipart);
        multipart->setParent(started);
    } else if (request.json) {
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        started = m_network.sendCustomRequest(networkRequest, request.method, request.json->toJson());
    } else {
        started = m_network.sendCustomRequest(networkRequest, request.method);
    }
    ReplyHolder reply(started);
    ReplyDeadline deadline(m_scheduler, started, m_config);
    const AnswerSizeLimit sizeLimit(started);
    co_await SignalOrDestruction(started, &QNetworkReply::finished);
    deadline.finish();
    if (!usable(self) || !reply.get())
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
        co_return Response{status.toInt(), reply->readAll()};
    throw TransportFailure{classify(reply->error()), std::nullopt, reply->errorString()};
}

QCoro::Task<QString> ApiService::refreshToken()
{
    QPointer<ApiService> self(this);
    const std::optional<QString> storedToken = co_await m_store.read(QString::fromLatin1(tokenKeys::refreshToken));
    if (!storedToken)
        throw ApiFailure(u"No hay refresh token."_s);
    if (!usable(self))
        throw ApiFailure(u"Ocurrió un error inesperado."_s);
    SecretRedaction::add(*storedToken);

    // Its own request without the steps above: no stored token is added and nothing is translated.
    QNetworkRequest request = networkRequest(u"/auth/refresh"_s);
    request.setRawHeader("Authorization", "Bearer " + storedToken->toUtf8());
    // "Content-Length: 0", which some servers require on a POST, without an upload body: Qt never
    // reports an empty upload as sent, so its receive deadline would not start.
    request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    ReplyHolder reply(m_network.sendCustomRequest(request, "POST"));
    ReplyDeadline deadline(m_scheduler, reply.get(), m_config);
    const AnswerSizeLimit sizeLimit(reply.get());
    co_await SignalOrDestruction(reply.get(), &QNetworkReply::finished);
    deadline.finish();
    if (!usable(self) || !reply.get())
        throw ApiFailure(u"Ocurrió un error inesperado."_s);
    if (sizeLimit.exceeded())
        throw ApiFailure(u"No se pudo refrescar el token."_s);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200) {
        const JsonValue accessToken =
            decodeAnswerBody(reply->readAll()).value_or(JsonValue::undefined())[u"access_token"_s];
        if (!accessToken.isString())
            throw ApiFailure(u"No se pudo refrescar el token."_s);
        SecretRedaction::add(accessToken.toString());
        // The user may have signed out while the renewal ran: the new token is then neither kept nor used.
        const std::optional<QString> currentToken = co_await m_store.read(QString::fromLatin1(tokenKeys::refreshToken));
        if (!usable(self) || currentToken != storedToken)
            throw SignedOutMeanwhile{};
        co_await m_store.write(QString::fromLatin1(tokenKeys::accessToken), accessToken.toString());
        co_return accessToken.toString();
    }
    if (isSuccess(status))
        throw ApiFailure(u"No se pudo refrescar el token."_s);
    throw ApiFailure(reply->errorString());
}

QString pathSegment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<void> ignoringAnswer(QCoro::Task<JsonValue> request)
{
    co_await std::move(request);
}

const Provider<ApiService> apiServiceProvider{
    "apiServiceProvider", [](Container &container) { return std::make_unique<ApiService>(container); }};

} // namespace sonovela
