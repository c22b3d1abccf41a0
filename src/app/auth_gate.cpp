#include "app/auth_gate.h"

#include "services/sign_in_retry.h"

namespace sonovela {

AuthGate::Home AuthGate::homeFor(AuthStatus status)
{
    switch (status) {
    case AuthStatus::authenticated:
        return Home::Main;
    case AuthStatus::unauthenticated:
        return Home::Login;
    case AuthStatus::unknown:
    case AuthStatus::loading:
        break;
    }
    return Home::Loading;
}

void AuthGate::start()
{
    m_auth = &container().read(authStateProvider);
    // Signs in by itself once a server that was not there at start-up answers.
    container().read(signInRetryProvider);
    connect(m_auth, &StateNotifierBase::stateChanged, this, &AuthGate::update);
    update();
}

void AuthGate::update()
{
    const Home next = homeFor(m_auth->state());
    if (next == m_home)
        return;
    m_home = next;
    Q_EMIT homeChanged();
}

} // namespace sonovela
