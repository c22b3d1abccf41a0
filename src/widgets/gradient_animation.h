#pragma once

#include "core/scheduler.h"
#include "core/view_model.h"
#include "widgets/gradient_endpoints.h"

#include <QtQmlIntegration>

namespace sonovela {

// The clock of one backdrop: its own 20-second cycle, advancing only while `running`.
// The corners move slowly, so a few steps a second look smooth and keep software rendering cheap.
class GradientAnimation : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QPointF startPoint READ startPoint NOTIFY endpointsChanged)
    Q_PROPERTY(QPointF endPoint READ endPoint NOTIFY endpointsChanged)
public:
    static constexpr Milliseconds stepInterval{125};

    using ViewModel::ViewModel;

    bool running() const { return m_running; }
    void setRunning(bool running);
    QPointF startPoint() const { return m_endpoints.start; }
    QPointF endPoint() const { return m_endpoints.end; }
    Milliseconds elapsed() const { return m_elapsed; }

Q_SIGNALS:
    void runningChanged();
    void endpointsChanged();

protected:
    void start() override;

private:
    void updateTimer();
    void step();

    Scheduler *m_scheduler = nullptr;
    TimerPtr m_timer;
    bool m_running = false;
    qint64 m_lastStepMs = 0;
    Milliseconds m_elapsed{0};
    GradientEndpoints m_endpoints = gradientEndpointsAt(Milliseconds(0));
};

} // namespace sonovela
