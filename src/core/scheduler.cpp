#include "core/scheduler.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <coroutine>

namespace sonovela {

namespace {

class QtTimerHandle final : public TimerHandle {
public:
    QtTimerHandle(Milliseconds interval, bool repeat, std::function<void()> callback) : m_timer(new QTimer)
    {
        m_timer->setSingleShot(!repeat);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(callback));
        m_timer->start(interval);
    }

    // A handle may be dropped from inside its own callback; delete the timer later.
    ~QtTimerHandle() override
    {
        m_timer->stop();
        QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
        m_timer->deleteLater();
    }

private:
    QTimer *m_timer;
};

// Resumes a coroutine from a scheduler timer.
struct SleepAwaiter {
    Scheduler &scheduler;
    Milliseconds delay;
    TimerPtr &timer; // owned by the sleeping coroutine's frame

    bool await_ready() const noexcept { return delay.count() <= 0; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        timer = scheduler.singleShot(delay, [handle] { handle.resume(); });
    }
    void await_resume() noexcept {}
};

} // namespace

QCoro::Task<void> Scheduler::sleep(Milliseconds delay)
{
    // A named awaiter: GCC 12 destroys a temporary awaiter of a co_await twice.
    TimerPtr timer;
    SleepAwaiter awaiter{*this, delay, timer};
    co_await awaiter;
}

QtScheduler::QtScheduler()
{
    QElapsedTimer clock;
    clock.start();
    m_origin = clock.msecsSinceReference();
}

TimerPtr QtScheduler::singleShot(Milliseconds delay, std::function<void()> callback)
{
    return std::make_unique<QtTimerHandle>(delay, false, std::move(callback));
}

TimerPtr QtScheduler::periodic(Milliseconds interval, std::function<void()> callback)
{
    return std::make_unique<QtTimerHandle>(interval, true, std::move(callback));
}

qint64 QtScheduler::nowMs() const
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference() - m_origin;
}

} // namespace sonovela
