#pragma once

#include "services/api_config.h"
#include "services/sign_in_generation.h"

#include <QCoroTask>
#include <QNetworkRequest>
#include <QObject>

#include <optional>

class QNetworkAccessManager;

namespace sonovela {

class Scheduler;
class SecureStore;

// Renews the access token with the stored refresh token, one renewal at a time: requests refused
// while one runs wait for it and take its token. A renewal whose sign-in ends while it runs writes
// nothing after that and hands out no token.
class TokenRenewer : public QObject {
    Q_OBJECT
public:
    // `refreshRequest` addresses the renewal endpoint; the renewer adds the refresh token to it.
    TokenRenewer(QNetworkAccessManager &network, Scheduler &scheduler, ApiConfig config, QNetworkRequest refreshRequest,
                 SecureStore &store, SignInGeneration &signIn);

    // The stored new access token for a request of `generation`; none when the renewal failed or
    // the generation ended.
    QCoro::Task<std::optional<QString>> renew(SignInGeneration::Number generation);

Q_SIGNALS:
    void ended();

private:
    QCoro::Task<std::optional<QString>> refresh(SignInGeneration::Number generation);

    QNetworkAccessManager &m_network;
    Scheduler &m_scheduler;
    ApiConfig m_config;
    QNetworkRequest m_refreshRequest;
    SecureStore &m_store;
    SignInGeneration &m_signIn;
    // The generation whose renewal is under way.
    std::optional<SignInGeneration::Number> m_running;
    // The last renewal's outcome, for the requests that waited for it.
    SignInGeneration::Number m_lastGeneration = 0;
    std::optional<QString> m_lastToken;
};

} // namespace sonovela
