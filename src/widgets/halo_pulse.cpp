#include "widgets/halo_pulse.h"

#include "core/core_providers.h"

#include <cmath>

namespace sonovela {

qreal HaloPulse::phaseAt(Milliseconds elapsed)
{
    const qint64 period = 2 * halfPeriod.count();
    const qint64 inPeriod = elapsed.count() % period;
    const qint64 rising = inPeriod <= halfPeriod.count() ? inPeriod : period - inPeriod;
    return qreal(rising) / qreal(halfPeriod.count());
}

void HaloPulse::start()
{
    m_scheduler = &container().read(schedulerProvider);
    updateTimer();
}

void HaloPulse::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    updateTimer();
    Q_EMIT activeChanged();
    Q_EMIT pulseChanged();
}

void HaloPulse::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    updateTimer();
    Q_EMIT runningChanged();
}

qreal HaloPulse::spread() const
{
    return m_active ? maxSpread * phase() : 0;
}

qreal HaloPulse::glowOpacity() const
{
    return m_active ? std::round((0.4 + 0.3 * phase()) * 255) / 255 : 0;
}

void HaloPulse::updateTimer()
{
    if (!m_scheduler)
        return;
    if (!m_active || !m_running) {
        m_timer.reset();
        return;
    }
    if (m_timer)
        return;
    // Time spent hidden does not count: the pulse resumes where it stopped.
    m_lastStepMs = m_scheduler->nowMs();
    m_timer = m_scheduler->periodic(stepInterval, [this] { step(); });
}

void HaloPulse::step()
{
    const qint64 now = m_scheduler->nowMs();
    m_elapsed += Milliseconds(now - m_lastStepMs);
    m_lastStepMs = now;
    Q_EMIT pulseChanged();
}

} // namespace sonovela
