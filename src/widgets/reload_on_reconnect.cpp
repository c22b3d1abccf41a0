#include "widgets/reload_on_reconnect.h"

#include "core/core_providers.h"
#include "services/api_failure.h"

namespace sonovela {

ReloadOnReconnect::ReloadOnReconnect(std::function<void()> reload) : m_reload(std::move(reload)) {}

ReloadOnReconnect::~ReloadOnReconnect() = default;

void ReloadOnReconnect::follow(Container &container, ListStatus::Value status, const QString &failure)
{
    m_status = status;
    if (status == ListStatus::Loading)
        return;
    if (status != ListStatus::Error || !isConnectionFailureText(failure)) {
        if (m_watch)
            m_watch->stop();
        return;
    }
    if (!m_watch) {
        m_watch = std::make_unique<ConnectionWatch>(container.read(schedulerProvider));
        QObject::connect(m_watch.get(), &ConnectionWatch::retryDue, m_watch.get(), [this] { reloadUnlessLoading(); });
    }
    m_watch->watch();
}

// Pages that share a query (the profile tab and the lists hub) each keep a watch: the first one
// due reloads, and the others find the load running.
void ReloadOnReconnect::reloadUnlessLoading()
{
    if (m_status != ListStatus::Loading)
        m_reload();
}

} // namespace sonovela
