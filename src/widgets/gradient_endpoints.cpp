#include "widgets/gradient_endpoints.h"

#include <array>

namespace sonovela {

namespace {

// Clockwise from the top-left corner.
constexpr std::array<QPointF, 4> corners{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
constexpr int oppositeCornerOffset = 2;

QPointF walk(int segment, double progress, int cornerOffset)
{
    const QPointF from = corners[(segment + cornerOffset) % corners.size()];
    const QPointF to = corners[(segment + cornerOffset + 1) % corners.size()];
    return from + (to - from) * progress;
}

} // namespace

GradientEndpoints gradientEndpointsAt(Milliseconds elapsed)
{
    const qint64 cycleMs = gradientCycle.count();
    const qint64 intoCycle = ((elapsed.count() % cycleMs) + cycleMs) % cycleMs;
    const double quarters = double(intoCycle) * corners.size() / double(cycleMs);
    const int segment = int(quarters);
    const double progress = quarters - segment;
    return {walk(segment, progress, 0), walk(segment, progress, oppositeCornerOffset)};
}

} // namespace sonovela
