#pragma once

#include <cstddef>
#include <vector>

namespace sonovela::bench {

struct LatencySummary {
    std::size_t count = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
};

// Nearest-rank percentiles (the value below which that share of the samples lies); zeros when empty.
LatencySummary summarise(std::vector<double> latenciesMs);

} // namespace sonovela::bench
