// Percentiles of measured times, for the reports of the soak run and the stop benchmark.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

// The p-th quantile (0 < p <= 1, nearest rank) of the times; zero for none. Sorts them.
inline std::chrono::nanoseconds Percentile(std::vector<std::chrono::nanoseconds>& times, double p)
{
    if (times.empty())
        return std::chrono::nanoseconds(0);
    std::sort(times.begin(), times.end());
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(times.size())));
    return times[std::min(times.size(), std::max<size_t>(rank, 1)) - 1];
}
