#include "widgets/step_clock.h"

#include "core/core_providers.h"
#include "services/desktop/picture_motion.h"

#include <QtMath>

#include <algorithm>

namespace sonovela {

void StepClock::start()
{
    m_scheduler = &container().read(schedulerProvider);
    m_motion = &container().read(pictureMotionProvider);
    connect(m_motion, &PictureMotion::changed, this, &StepClock::motionChanged);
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

void StepClock::setDrawnArea(qreal area)
{
    if (area == m_drawnArea)
        return;
    const Milliseconds before = currentStepInterval();
    m_drawnArea = area;
    // A resize restarts the steps at the new rate; the time since the last step still counts.
    if (moving() && currentStepInterval() != before)
        startStepping();
    Q_EMIT drawnAreaChanged();
}

Milliseconds StepClock::currentStepInterval() const
{
    const auto forArea = Milliseconds(qCeil(1000 * m_drawnArea / drawnPixelsPerSecond));
    return std::max(stepInterval, forArea);
}

void StepClock::motionChanged()
{
    if (!m_motion->animationsAllowed() && m_elapsed != Milliseconds(0)) {
        m_elapsed = Milliseconds(0);
        Q_EMIT stepped();
    }
    updateTimer();
}

void StepClock::updateTimer()
{
    if (!m_scheduler)
        return;
    const bool moves = m_running && m_motion->mayMove();
    if (moves == moving())
        return;
    if (moves) {
        // Time spent stopped does not count: the motion resumes where it stopped.
        m_lastStepMs = m_scheduler->nowMs();
        startStepping();
    } else {
        m_timer.reset();
    }
    Q_EMIT movingChanged();
}

void StepClock::startStepping()
{
    m_timer = m_scheduler->periodic(currentStepInterval(), [this] { step(); });
}

void StepClock::step()
{
    const qint64 now = m_scheduler->nowMs();
    m_elapsed += Milliseconds(now - m_lastStepMs);
    m_lastStepMs = now;
    Q_EMIT stepped();
}

} // namespace sonovela
