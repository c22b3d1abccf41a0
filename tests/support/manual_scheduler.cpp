#include "manual_scheduler.h"

#include <algorithm>

namespace sonovela::testing {

TimerPtr ManualScheduler::singleShot(Milliseconds delay, std::function<void()> callback)
{
    return start(delay, 0, std::move(callback));
}

TimerPtr ManualScheduler::periodic(Milliseconds interval, std::function<void()> callback)
{
    return start(interval, std::max<qint64>(1, interval.count()), std::move(callback));
}

TimerPtr ManualScheduler::start(Milliseconds delay, qint64 interval, std::function<void()> callback)
{
    // The handle removes its timer; it must not keep the scheduler's table alive nor crash after it.
    class Handle final : public TimerHandle {
    public:
        Handle(std::weak_ptr<Timers> timers, int id) : m_timers(std::move(timers)), m_id(id) {}
        ~Handle() override
        {
            if (auto timers = m_timers.lock())
                timers->erase(m_id);
        }

    private:
        std::weak_ptr<Timers> m_timers;
        int m_id;
    };

    const int id = m_nextId++;
    ++m_started;
    m_timers->emplace(id, Timer{m_now + std::max<qint64>(0, delay.count()), interval,
                                std::make_shared<std::function<void()>>(std::move(callback))});
    return std::make_unique<Handle>(m_timers, id);
}

bool ManualScheduler::hasTimerDueAt(qint64 dueMs) const
{
    return std::any_of(m_timers->begin(), m_timers->end(), [dueMs](const auto &timer) { return timer.second.due == dueMs; });
}

void ManualScheduler::advance(Milliseconds by)
{
    const qint64 target = m_now + by.count();
    for (;;) {
        auto next = m_timers->end();
        for (auto it = m_timers->begin(); it != m_timers->end(); ++it) {
            if (it->second.due <= target && (next == m_timers->end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_timers->end())
            break;
        m_now = next->second.due;
        // Keep the callback alive: it may cancel its own timer.
        auto callback = next->second.callback;
        if (next->second.interval > 0)
            next->second.due += next->second.interval;
        else
            m_timers->erase(next);
        (*callback)();
    }
    m_now = target;
}

} // namespace sonovela::testing
