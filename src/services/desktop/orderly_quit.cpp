#include "services/desktop/orderly_quit.h"

#include "core/core_providers.h"
#include "services/api_service.h"
#include "services/player/player_notifier.h"
#include "services/report_outbox.h"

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
    // Reports still waiting for another attempt get one now, within the same limit.
    m_container.read(reportOutboxProvider).sendOnceMoreBeforeQuitting();
    if (reportsDone()) {
        finish();
        co_return;
    }
    const auto finishWhenDone = [this] {
        if (reportsDone())
            finish();
    };
    m_settled = connect(&m_container.read(apiServiceProvider), &ApiService::requestsSettled, this, finishWhenDone);
    m_emptied = connect(&m_container.read(reportOutboxProvider), &ReportOutbox::emptied, this, finishWhenDone);
    m_reportsDeadline = m_container.read(schedulerProvider).singleShot(reportsLimit, [this] { finish(); });
}

bool OrderlyQuit::reportsDone() const
{
    return m_container.read(apiServiceProvider).requestsInFlight() == 0 && m_container.read(reportOutboxProvider).isEmpty();
}

void OrderlyQuit::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    disconnect(m_settled);
    disconnect(m_emptied);
    m_reportsDeadline.reset();
    Q_EMIT readyToQuit();
}

const Provider<OrderlyQuit> orderlyQuitProvider{"orderlyQuitProvider",
                                                [](Container &container) { return std::make_unique<OrderlyQuit>(container); }};

} // namespace sonovela
