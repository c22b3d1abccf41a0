#pragma once

#include <QtGlobal>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace sonovela {

using Milliseconds = std::chrono::milliseconds;

// A running timer; destroying the handle cancels it.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
};

using TimerPtr = std::unique_ptr<TimerHandle>;

// Every timer of the app goes through this, so tests can drive virtual time.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    [[nodiscard]] virtual TimerPtr singleShot(Milliseconds delay, std::function<void()> callback) = 0;
    [[nodiscard]] virtual TimerPtr periodic(Milliseconds interval, std::function<void()> callback) = 0;
    virtual qint64 nowMs() const = 0;

    // Completes after `delay`; the scheduler must outlive the wait.
    QCoro::Task<void> sleep(Milliseconds delay);
};

// Production scheduler over QTimer and the monotonic clock.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    TimerPtr singleShot(Milliseconds delay, std::function<void()> callback) override;
    TimerPtr periodic(Milliseconds interval, std::function<void()> callback) override;
    qint64 nowMs() const override;

private:
    qint64 m_origin;
};

} // namespace sonovela
