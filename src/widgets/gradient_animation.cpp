#include "widgets/gradient_animation.h"

namespace sonovela {

GradientAnimation::GradientAnimation(QObject *parent) : StepClock(parent)
{
    connect(this, &StepClock::stepped, this, [this] {
        m_endpoints = gradientEndpointsAt(elapsed());
        Q_EMIT endpointsChanged();
    });
}

} // namespace sonovela
