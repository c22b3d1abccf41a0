#include "widgets/gradient_animation.h"

#include "core/core_providers.h"

namespace sonovela {

void GradientAnimation::start()
{
    m_scheduler = &container().read(schedulerProvider);
    updateTimer();
}

void GradientAnimation::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    updateTimer();
    Q_EMIT runningChanged();
}

void GradientAnimation::updateTimer()
{
    if (!m_scheduler)
        return;
    if (!m_running) {
        m_timer.reset();
        return;
    }
    if (m_timer)
        return;
    // Time spent hidden does not count: the cycle resumes where it stopped.
    m_lastStepMs = m_scheduler->nowMs();
    m_timer = m_scheduler->periodic(stepInterval, [this] { step(); });
}

void GradientAnimation::step()
{
    const qint64 now = m_scheduler->nowMs();
    m_elapsed += Milliseconds(now - m_lastStepMs);
    m_lastStepMs = now;
    m_endpoints = gradientEndpointsAt(m_elapsed);
    Q_EMIT endpointsChanged();
}

} // namespace sonovela
