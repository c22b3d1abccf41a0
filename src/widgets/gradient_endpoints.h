#pragma once

#include "core/scheduler.h"

#include <QPointF>

namespace sonovela {

// One turn of the backdrop's gradient axis around its box.
inline constexpr Milliseconds gradientCycle{20000};

// Where the backdrop's gradient starts and ends, as fractions of the box (0,0 top-left, 1,1 bottom-right).
struct GradientEndpoints {
    QPointF start;
    QPointF end;
};

// The endpoints `elapsed` into the repeating cycle: the start point walks top-left, top-right,
// bottom-right, bottom-left, a quarter of the cycle each, in straight lines; the end point walks the
// same loop from the opposite corner.
GradientEndpoints gradientEndpointsAt(Milliseconds elapsed);

} // namespace sonovela
