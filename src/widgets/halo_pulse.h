#pragma once

#include "core/scheduler.h"
#include "core/view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// The pulse of a VIP's golden halo: its value t goes from 0 to 1 in 2 s and back in 2 s, endlessly,
// giving a spread of 8·t and an opacity of 0.4 + 0.3·t (in 255 steps). Like the backdrop it moves
// on a slow Scheduler timer, not at the display's rate, and only while `running`; without
// `active` (not a VIP) there is nothing to draw and nothing ticks.
class HaloPulse : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(qreal spread READ spread NOTIFY pulseChanged)
    Q_PROPERTY(qreal glowOpacity READ glowOpacity NOTIFY pulseChanged)
public:
    static constexpr Milliseconds stepInterval{125};
    static constexpr Milliseconds halfPeriod{2000};
    static constexpr qreal maxSpread = 8;

    using ViewModel::ViewModel;

    // The pulse value t after `elapsed` of running.
    static qreal phaseAt(Milliseconds elapsed);

    bool active() const { return m_active; }
    void setActive(bool active);
    bool running() const { return m_running; }
    void setRunning(bool running);
    qreal phase() const { return phaseAt(m_elapsed); }
    qreal spread() const;
    qreal glowOpacity() const;

Q_SIGNALS:
    void activeChanged();
    void runningChanged();
    void pulseChanged();

protected:
    void start() override;

private:
    void updateTimer();
    void step();

    Scheduler *m_scheduler = nullptr;
    TimerPtr m_timer;
    bool m_active = false;
    bool m_running = false;
    qint64 m_lastStepMs = 0;
    Milliseconds m_elapsed{0};
};

} // namespace sonovela
