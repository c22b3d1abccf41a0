#include "app/snack_bar_queue.h"

#include "core/core_providers.h"

namespace sonovela {

void SnackBarQueue::start()
{
    m_scheduler = &container().read(schedulerProvider);
    connect(&container().read(messengerProvider), &Messenger::messageRequested, this, &SnackBarQueue::enqueue);
}

void SnackBarQueue::enqueue(const QString &text, Messenger::Kind kind, int durationMs, bool givesWay)
{
    // What was under way is told by what follows it.
    std::erase_if(m_waiting, [](const Message &waiting) { return waiting.givesWay; });
    m_waiting.push_back({text, kind, durationMs, givesWay});
    if (!m_shown || m_current.givesWay)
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
