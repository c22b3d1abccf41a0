#pragma once

#include "core/container.h"
#include "models/json_value.h"
#include "services/api_config.h"
#include "services/sign_in_generation.h"
#include "services/token_renewal.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

#include <optional>

namespace sonovela {

class Scheduler;
class SecureStore;

// A picture chosen by the user, already in memory.
struct PickedFile {
    QString name;
    QByteArray bytes;

    // Reads a file from disk; throws std::runtime_error when it cannot be read.
    static PickedFile fromPath(const QString &path);
};

// The one gateway to the REST server: adds the bearer token, renews it once on a 401,
// and turns every failure into an ApiFailure with a text for the user. When the token cannot be
// renewed it says so to the sign-in's generation, whose holder signs the user out.
class ApiService : public QObject {
    Q_OBJECT
public:
    explicit ApiService(Container &container);
    ~ApiService() override;

    // Whether a 401 answer may renew the access token and repeat the request once. Requests that
    // prove who the user is (sign-in, registration, password change) must not.
    enum class TokenRenewal { Allowed, Never };

    QCoro::Task<JsonValue> get(QString path);
    QCoro::Task<JsonValue> post(QString path, JsonObject data = {}, TokenRenewal renewal = TokenRenewal::Allowed);
    QCoro::Task<JsonValue> put(QString path, JsonObject data = {}, TokenRenewal renewal = TokenRenewal::Allowed);
    QCoro::Task<JsonValue> patch(QString path, JsonObject data = {});
    QCoro::Task<JsonValue> deleteResource(QString path); // the DELETE verb
    QCoro::Task<JsonValue> postMultipart(QString path, PickedFile file, QString fieldName);

    const QUrl &baseUrl() const { return m_config.baseUrl; }
    // Requests sent and not yet answered, the fire-and-forget reports among them.
    int requestsInFlight() const { return m_requestsInFlight; }

    struct Request;

Q_SIGNALS:
    // The last request under way has ended, however it ended.
    void requestsSettled();

private:
    QCoro::Task<JsonValue> send(Request request);
    // The decoded answer of one attempt; throws TransportFailure. Without a bearer the stored token goes.
    QCoro::Task<JsonValue> attempt(const Request &request, std::optional<QString> bearer);
    QCoro::Task<std::optional<JsonValue>> renewAndRepeat(const Request &request, SignInGeneration::Number generation);
    QNetworkRequest networkRequest(const QString &path) const;
    // Whether a request resuming from a wait may go on: the service is there and not being destroyed.
    static bool usable(const QPointer<ApiService> &self);

    ApiConfig m_config;
    Scheduler &m_scheduler;
    SecureStore &m_store;
    SignInGeneration &m_signIn;
    int m_requestsInFlight = 0;
    bool m_closing = false;
    // Last, so they are destroyed first: requests resumed by the replies' deletion still find the rest.
    QNetworkAccessManager m_network;
    TokenRenewer m_renewer;
};

extern const Provider<ApiService> apiServiceProvider;

// Percent-encodes a server-supplied value as exactly one path segment.
QString pathSegment(const QString &value);

// Waits for a request whose answer the caller has no use for; its failure still reaches the caller.
QCoro::Task<void> ignoringAnswer(QCoro::Task<JsonValue> request);

} // namespace sonovela
