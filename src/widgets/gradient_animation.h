#pragma once

#include "widgets/gradient_endpoints.h"
#include "widgets/step_clock.h"

#include <QtQmlIntegration>

namespace sonovela {

// The clock of one backdrop: its own 20-second cycle, advancing only while `running`.
// The corners move slowly, so a few steps a second look smooth and keep software rendering cheap.
class GradientAnimation : public sonovela::StepClock {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPointF startPoint READ startPoint NOTIFY endpointsChanged)
    Q_PROPERTY(QPointF endPoint READ endPoint NOTIFY endpointsChanged)
public:
    explicit GradientAnimation(QObject *parent = nullptr);

    QPointF startPoint() const { return m_endpoints.start; }
    QPointF endPoint() const { return m_endpoints.end; }

Q_SIGNALS:
    void endpointsChanged();

private:
    GradientEndpoints m_endpoints = gradientEndpointsAt(Milliseconds(0));
};

} // namespace sonovela
