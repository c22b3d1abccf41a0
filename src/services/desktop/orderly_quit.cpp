#include "services/desktop/orderly_quit.h"

#include "core/core_providers.h"
#include "services/api_service.h"
#include "services/player/player_notifier.h"

#include <QPointer>

namespace sonovela {

OrderlyQuit::OrderlyQuit(Container &container) : m_container(container) {}

void OrderlyQuit::quit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    run();
}

QCoro::Task<void> OrderlyQuit::run()
{
    QPointer<OrderlyQuit> self(this);
    try {
        co_await m_container.read(playerProvider).stop();
    } catch (...) {
        // A failing output must not keep the app from quitting.
    }
    if (!self)
        co_return;
    const ApiService &api = m_container.read(apiServiceProvider);
    if (api.requestsInFlight() == 0) {
        finish();
        co_return;
    }
    m_settled = connect(&api, &ApiService::requestsSettled, this, &OrderlyQuit::finish);
    m_reportsDeadline = m_container.read(schedulerProvider).singleShot(reportsLimit, [this] { finish(); });
}

void OrderlyQuit::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    disconnect(m_settled);
    m_reportsDeadline.reset();
    Q_EMIT readyToQuit();
}

const Provider<OrderlyQuit> orderlyQuitProvider{
    "orderlyQuitProvider", [](Container &container) { return std::make_unique<OrderlyQuit>(container); }};

} // namespace sonovela
