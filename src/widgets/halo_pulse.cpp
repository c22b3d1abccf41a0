#include "widgets/halo_pulse.h"

#include <cmath>

namespace sonovela {

qreal HaloPulse::phaseAt(Milliseconds elapsed)
{
    const qint64 period = 2 * halfPeriod.count();
    const qint64 inPeriod = elapsed.count() % period;
    const qint64 rising = inPeriod <= halfPeriod.count() ? inPeriod : period - inPeriod;
    return qreal(rising) / qreal(halfPeriod.count());
}

void HaloPulse::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    Q_EMIT pulseChanged();
}

void HaloPulse::setMaxSpread(qreal maxSpread)
{
    if (maxSpread == m_maxSpread)
        return;
    m_maxSpread = maxSpread;
    Q_EMIT pulseChanged();
}

void HaloPulse::setOpacityRise(qreal opacityRise)
{
    if (opacityRise == m_opacityRise)
        return;
    m_opacityRise = opacityRise;
    Q_EMIT pulseChanged();
}

void HaloPulse::setClock(StepClock *clock)
{
    if (clock == m_clock)
        return;
    if (m_clock)
        disconnect(m_clock, nullptr, this, nullptr);
    m_clock = clock;
    if (m_clock)
        connect(m_clock, &StepClock::stepped, this, &HaloPulse::clockStepped);
    Q_EMIT clockChanged();
    Q_EMIT pulseChanged();
}

void HaloPulse::clockStepped()
{
    // Nothing is drawn for a DJ who is not a VIP, so nothing needs redrawing.
    if (m_active)
        Q_EMIT pulseChanged();
}

qreal HaloPulse::spread() const
{
    return m_active ? m_maxSpread * phase() : 0;
}

qreal HaloPulse::glowOpacity() const
{
    return m_active ? std::round((0.4 + m_opacityRise * phase()) * 255) / 255 : 0;
}

} // namespace sonovela
