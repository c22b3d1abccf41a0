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
public:
    // Four steps a second. Each frame blends the whole page over the gradient on a software
    // renderer, so the rate sets the idle cost; the backdrop's colours differ mostly in hue, and a
    // step changes a pixel's brightness by at most about 2.4 levels of 255.
    static constexpr Milliseconds stepInterval{250};

    using ViewModel::ViewModel;

    bool running() const { return m_running; }
    void setRunning(bool running);
    bool moving() const { return m_timer != nullptr; }
    Milliseconds elapsed() const { return m_elapsed; }

Q_SIGNALS:
    void runningChanged();
    void movingChanged();
    // The elapsed time changed: a step, or the return to the start.
    void stepped();

protected:
    void start() override;

private:
    void motionChanged();
    void updateTimer();
    void step();

    Scheduler *m_scheduler = nullptr;
    PictureMotion *m_motion = nullptr;
    TimerPtr m_timer;
    bool m_running = false;
    qint64 m_lastStepMs = 0;
    Milliseconds m_elapsed{0};
};

} // namespace sonovela
