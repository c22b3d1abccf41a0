#include "app/first_screen_preparation.h"

#include "core/core_providers.h"
#include "services/auth_notifier.h"
#include "services/session_queries.h"

namespace sonovela {

FirstScreenPreparation::FirstScreenPreparation(Container &container, Milliseconds patience)
    : m_container(container), m_patience(patience)
{
}

void FirstScreenPreparation::start()
{
    m_patienceTimer = m_container.read(schedulerProvider).singleShot(m_patience, [this] { finish(); });
    m_auth = &m_container.read(authStateProvider);
    connect(m_auth, &StateNotifierBase::stateChanged, this, &FirstScreenPreparation::update);
    update();
}

void FirstScreenPreparation::update()
{
    if (m_ready)
        return;
    switch (m_auth->state()) {
    case AuthStatus::unknown:
    case AuthStatus::loading:
        return;
    case AuthStatus::unauthenticated:
        finish();
        return;
    case AuthStatus::authenticated:
        break;
    }
    if (!m_discover.isActive()) {
        m_discover = m_container.subscribe(discoverySessionsProvider);
        m_discover.connect(this, [this] { update(); });
        Q_EMIT signedIn();
    }
    if (!m_discover.value().isLoading())
        finish();
}

void FirstScreenPreparation::finish()
{
    if (m_ready)
        return;
    m_ready = true;
    m_patienceTimer.reset();
    Q_EMIT ready();
}

void FirstScreenPreparation::release()
{
    m_discover = {};
}

} // namespace sonovela
