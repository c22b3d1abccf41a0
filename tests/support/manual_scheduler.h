#pragma once

#include "core/scheduler.h"

#include <map>
#include <memory>

namespace sonovela::testing {

// Virtual time: timers fire only when a test advances the clock.
class ManualScheduler final : public Scheduler {
public:
    TimerPtr singleShot(Milliseconds delay, std::function<void()> callback) override;
    TimerPtr periodic(Milliseconds interval, std::function<void()> callback) override;
    qint64 nowMs() const override { return m_now; }

    // Moves the clock forward, firing every due timer at its own due time, in order.
    void advance(Milliseconds by);
    int pendingCount() const { return int(m_timers->size()); }
    // How many timers were ever started; tells a test that code armed a new one.
    int startedCount() const { return m_started; }
    // Whether a pending timer fires next at `dueMs` on this clock; tells a test which deadline is armed.
    bool hasTimerDueAt(qint64 dueMs) const;

private:
    struct Timer {
        qint64 due;
        qint64 interval; // 0 for single-shot
        std::shared_ptr<std::function<void()>> callback;
    };
    using Timers = std::map<int, Timer>;

    TimerPtr start(Milliseconds delay, qint64 interval, std::function<void()> callback);

    qint64 m_now = 0;
    int m_nextId = 0;
    int m_started = 0;
    std::shared_ptr<Timers> m_timers = std::make_shared<Timers>();
};

} // namespace sonovela::testing
