#pragma once

#include "core/scheduler.h"
#include "core/view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// The clock of what moves slowly on screen (the backdrop, a VIP's glow): it steps a few times a
// second on the scheduler while `running` (its picture is shown) and the pictures may move (the
// window is the active one), and counts only the time it ran, so the motion resumes where it held.
// A software renderer then draws one frame per step instead of one per display refresh. When the
// desktop asks for reduced motion it goes back to its start and stays there.
class PictureMotion;

class StepClock : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    // Stepping now: running, and the pictures may move.
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    // The pixels a step redraws (the backdrop's box); 0 when not known.
    Q_PROPERTY(qreal drawnArea READ drawnArea WRITE setDrawnArea NOTIFY drawnAreaChanged)
public:
    // Four steps a second at most. Each frame blends the whole page over the gradient on a software
    // renderer, so the rate sets the idle cost; the backdrop's colours differ mostly in hue, and a
    // step changes a pixel's brightness by at most about 2.4 levels of 255.
    static constexpr Milliseconds stepInterval{250};
    // A frame's cost grows with its pixels: a large window steps less often, so that it redraws
    // no more pixels a second than a 1000 x 700 one at four steps.
    static constexpr qreal drawnPixelsPerSecond = 1000.0 * 700.0 * 4;

    using ViewModel::ViewModel;

    bool running() const { return m_running; }
    void setRunning(bool running);
    bool moving() const { return m_timer != nullptr; }
    Milliseconds elapsed() const { return m_elapsed; }
    qreal drawnArea() const { return m_drawnArea; }
    void setDrawnArea(qreal area);
    // The time between two steps for the area drawn now.
    Milliseconds currentStepInterval() const;

Q_SIGNALS:
    void runningChanged();
    void movingChanged();
    void drawnAreaChanged();
    // The elapsed time changed: a step, or the return to the start.
    void stepped();

protected:
    void start() override;

private:
    void motionChanged();
    void updateTimer();
    void startStepping();
    void step();

    Scheduler *m_scheduler = nullptr;
    PictureMotion *m_motion = nullptr;
    TimerPtr m_timer;
    bool m_running = false;
    qreal m_drawnArea = 0;
    qint64 m_lastStepMs = 0;
    Milliseconds m_elapsed{0};
};

} // namespace sonovela
