#include "app/snack_bar_queue.h"

#include "core/core_providers.h"

namespace sonovela {

void SnackBarQueue::start()
{
    m_scheduler = &container().read(schedulerProvider);
    connect(&container().read(messengerProvider), &Messenger::messageRequested, this, &SnackBarQueue::enqueue);
}

void SnackBarQueue::enqueue(const QString &text, Messenger::Kind kind, int durationMs)
{
    m_waiting.push_back({text, kind, durationMs});
    if (!m_shown)
        showNext();
}

void SnackBarQueue::showNext()
{
    m_hideTimer.reset();
    m_shown = !m_waiting.empty();
    if (m_shown) {
        m_current = m_waiting.front();
        m_waiting.pop_front();
        m_hideTimer = m_scheduler->singleShot(Milliseconds(m_current.durationMs), [this] { showNext(); });
    }
    Q_EMIT currentChanged();
}

} // namespace sonovela
