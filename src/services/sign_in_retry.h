#pragma once

#include "core/container.h"
#include "services/connection_watch.h"

#include <QObject>

namespace sonovela {

class AuthNotifier;

// While the start-up check could not reach the server, checks the stored sign-in again whenever
// the connection may be back, until that is decided: signed in, refused, or a sign-in typed meanwhile.
class SignInRetry : public QObject {
    Q_OBJECT
public:
    explicit SignInRetry(Container &container);

private:
    void follow();
    QCoro::Task<void> recheck();

    AuthNotifier &m_auth;
    ConnectionWatch m_watch;
    bool m_checking = false;
};

extern const Provider<SignInRetry> signInRetryProvider;

} // namespace sonovela
