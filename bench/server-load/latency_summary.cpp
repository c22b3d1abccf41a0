#include "latency_summary.h"

#include <algorithm>

namespace sonovela::bench {

namespace {

// In whole percents, so the rank is exact integer arithmetic: ceil(percent * n / 100).
double nearestRank(const std::vector<double> &sorted, std::size_t percent)
{
    const std::size_t rank = (percent * sorted.size() + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

} // namespace

LatencySummary summarise(std::vector<double> latenciesMs)
{
    if (latenciesMs.empty())
        return {};
    std::sort(latenciesMs.begin(), latenciesMs.end());
    return {latenciesMs.size(), nearestRank(latenciesMs, 50), nearestRank(latenciesMs, 99), latenciesMs.back()};
}

} // namespace sonovela::bench
