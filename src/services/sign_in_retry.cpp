#include "services/sign_in_retry.h"

#include "core/core_providers.h"
#include "services/auth_notifier.h"

#include <QPointer>

namespace sonovela {

SignInRetry::SignInRetry(Container &container)
    : m_auth(container.read(authStateProvider)), m_watch(container.read(schedulerProvider))
{
    connect(&m_auth, &AuthNotifier::serverUnreachableChanged, this, &SignInRetry::follow);
    connect(&m_auth, &StateNotifierBase::stateChanged, this, &SignInRetry::follow);
    connect(&m_watch, &ConnectionWatch::retryDue, this, [this] {
        if (!m_checking)
            recheck();
    });
    follow();
}

void SignInRetry::follow()
{
    if (m_auth.serverUnreachable() && m_auth.state() == AuthStatus::unauthenticated)
        m_watch.watch();
    else
        m_watch.stop();
}

QCoro::Task<void> SignInRetry::recheck()
{
    QPointer<SignInRetry> self(this);
    m_checking = true;
    co_await m_auth.recheckStoredSignIn();
    if (self)
        m_checking = false;
}

const Provider<SignInRetry> signInRetryProvider{"signInRetryProvider",
                                                [](Container &container) { return std::make_unique<SignInRetry>(container); }};

} // namespace sonovela
