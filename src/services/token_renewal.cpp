#include "services/token_renewal.h"

#include "core/secret_redaction.h"
#include "models/answer_reader.h"
#include "services/http_reply.h"
#include "services/secure_store.h"
#include "services/signal_or_destruction.h"

#include <QNetworkAccessManager>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

TokenRenewer::TokenRenewer(QNetworkAccessManager &network, Scheduler &scheduler, ApiConfig config, QNetworkRequest refreshRequest,
                           SecureStore &store, SignInGeneration &signIn)
    : m_network(network), m_scheduler(scheduler), m_config(std::move(config)), m_refreshRequest(std::move(refreshRequest)),
      m_store(store), m_signIn(signIn)
{
}

QCoro::Task<std::optional<QString>> TokenRenewer::renew(SignInGeneration::Number generation)
{
    QPointer<TokenRenewer> self(this);
    if (m_running == generation) {
        while (self && m_running == generation) {
            if (!co_await SignalOrDestruction(this, &TokenRenewer::ended))
                co_return std::nullopt;
        }
        if (self && m_signIn.isCurrent(generation) && m_lastGeneration == generation)
            co_return m_lastToken;
        co_return std::nullopt;
    }

    m_running = generation;
    std::optional<QString> token;
    try {
        token = co_await refresh(generation);
    } catch (...) {
        // Any failure of the renewal request is a failed renewal.
    }
    if (!self)
        co_return std::nullopt;
    if (m_running == generation)
        m_running.reset();
    m_lastGeneration = generation;
    m_lastToken = token;
    Q_EMIT ended();
    co_return token;
}

QCoro::Task<std::optional<QString>> TokenRenewer::refresh(SignInGeneration::Number generation)
{
    QPointer<TokenRenewer> self(this);
    const std::optional<QString> refreshToken = co_await m_store.read(QString::fromLatin1(tokenKeys::refreshToken));
    if (!self || !refreshToken || !m_signIn.isCurrent(generation))
        co_return std::nullopt;
    SecretRedaction::add(*refreshToken);

    // Its own request: no stored access token is added and nothing is translated.
    QNetworkRequest request = m_refreshRequest;
    request.setRawHeader("Authorization", "Bearer " + refreshToken->toUtf8());
    // "Content-Length: 0", which some servers require on a POST, without an upload body: Qt never
    // reports an empty upload as sent, so its receive deadline would not start.
    request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    const HttpResponse response = co_await awaitResponse(m_network.sendCustomRequest(request, "POST"), m_scheduler, m_config);
    if (!self || !m_signIn.isCurrent(generation) || response.status != 200)
        co_return std::nullopt;
    const JsonValue accessToken = decodeAnswerBody(response.body).value_or(JsonValue::undefined())[u"access_token"_s];
    if (!accessToken.isString())
        co_return std::nullopt;
    SecretRedaction::add(accessToken.toString());
    // Asked while the generation is current, so the store ends it before any delete of the
    // sign-out that ends the generation: that sign-out still leaves nothing stored.
    co_await m_store.write(QString::fromLatin1(tokenKeys::accessToken), accessToken.toString());
    if (!self || !m_signIn.isCurrent(generation))
        co_return std::nullopt;
    co_return accessToken.toString();
}

} // namespace sonovela
