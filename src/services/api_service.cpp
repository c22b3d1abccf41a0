#include "services/api_service.h"

#include "core/core_providers.h"
#include "core/secret_redaction.h"
#include "models/answer_reader.h"
#include "services/api_failure.h"
#include "services/http_reply.h"
#include "services/secure_store.h"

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
    TokenRenewal renewal = TokenRenewal::Allowed;
};

namespace {

using Kind = TransportFailure::Kind;

const auto sessionExpiredText = u"Tu sesión ha expirado. Por favor, inicia sesión de nuevo."_s;

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The message of the ApiFailure for a transport failure; the first matching row wins.
JsonValue handleRequestError(const TransportFailure &failure, const QString &path)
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

ApiFailure::Cause causeOf(const TransportFailure &failure)
{
    switch (failure.kind) {
    case Kind::ConnectTimeout:
    case Kind::ReceiveTimeout:
    case Kind::ConnectionError:
        return ApiFailure::Cause::Passing;
    case Kind::BadStatus: {
        const int status = failure.response ? failure.response->status : 0;
        const bool passing = status == 408 || status == 429 || status >= 500;
        return passing ? ApiFailure::Cause::Passing : ApiFailure::Cause::Lasting;
    }
    default:
        return ApiFailure::Cause::Lasting;
    }
}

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
    : m_config(container.read(apiConfigProvider)), m_scheduler(container.read(schedulerProvider)),
      m_store(container.read(secureStorageProvider)), m_signIn(container.read(signInGenerationProvider)),
      m_renewer(m_network, m_scheduler, m_config, networkRequest(u"/auth/refresh"_s), m_store, m_signIn)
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
    const SignInGeneration::Number generation = m_signIn.current();
    std::optional<TransportFailure> failure;
    try {
        co_return co_await attempt(request, std::nullopt);
    } catch (const TransportFailure &transportFailure) {
        failure = transportFailure;
    }

    const bool renewable = failure->response && failure->response->status == 401 && request.renewal == TokenRenewal::Allowed;
    if (renewable && usable(self)) {
        if (std::optional<JsonValue> repeated = co_await renewAndRepeat(request, generation))
            co_return std::move(*repeated);
        failure = TransportFailure{Kind::SessionExpired, std::nullopt, {}};
    }
    throw ApiFailure(handleRequestError(*failure, request.path), causeOf(*failure));
}

// A request of an ended sign-in is neither renewed nor repeated, and signs no one out: the
// sign-out that ended it has already run, and a later sign-in must stay.
QCoro::Task<std::optional<JsonValue>> ApiService::renewAndRepeat(const Request &request, SignInGeneration::Number generation)
{
    QPointer<ApiService> self(this);
    if (!m_signIn.isCurrent(generation))
        co_return std::nullopt;
    const std::optional<QString> token = co_await m_renewer.renew(generation);
    if (!usable(self) || !m_signIn.isCurrent(generation))
        co_return std::nullopt;
    if (token) {
        try {
            co_return co_await attempt(request, token);
        } catch (const TransportFailure &) {
            // Refused again, or no answer: the session cannot go on.
        }
        if (!usable(self) || !m_signIn.isCurrent(generation))
            co_return std::nullopt;
    }
    co_await m_signIn.expire(generation);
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

QCoro::Task<JsonValue> ApiService::attempt(const Request &request, std::optional<QString> bearer)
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
    HttpResponse response = co_await awaitResponse(started, m_scheduler, m_config);
    if (!usable(self))
        throw TransportFailure{Kind::Other, std::nullopt, {}};
    if (!isSuccess(response.status))
        throw TransportFailure{Kind::BadStatus, std::move(response), {}};
    if (std::optional<JsonValue> answer = decodeAnswerBody(response.body))
        co_return std::move(*answer);
    throw TransportFailure{Kind::MalformedAnswer, std::nullopt, {}};
}

QString pathSegment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<void> ignoringAnswer(QCoro::Task<JsonValue> request)
{
    co_await std::move(request);
}

const Provider<ApiService> apiServiceProvider{"apiServiceProvider",
                                              [](Container &container) { return std::make_unique<ApiService>(container); }};

} // namespace sonovela
