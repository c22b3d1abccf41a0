#include "widgets/step_clock.h"

#include "core/core_providers.h"

namespace sonovela {

void StepClock::start()
{
    m_scheduler = &container().read(schedulerProvider);
    updateTimer();
}

void StepClock::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    updateTimer();
    Q_EMIT runningChanged();
}

void StepClock::updateTimer()
{
    if (!m_scheduler)
        return;
    if (!m_running) {
        m_timer.reset();
        return;
    }
    if (m_timer)
        return;
    // Time spent stopped does not count: the motion resumes where it stopped.
    m_lastStepMs = m_scheduler->nowMs();
    m_timer = m_scheduler->periodic(stepInterval, [this] { step(); });
}

void StepClock::step()
{
    const qint64 now = m_scheduler->nowMs();
    m_elapsed += Milliseconds(now - m_lastStepMs);
    m_lastStepMs = now;
    Q_EMIT stepped();
}

} // namespace sonovela
