// Frame-time percentiles for the soak program's report.
#include "soak/soak_stats.h"

#include <algorithm>
#include <cmath>

std::chrono::nanoseconds Percentile(std::vector<std::chrono::nanoseconds>& times, double p)
{
    if (times.empty())
        return std::chrono::nanoseconds(0);
    std::sort(times.begin(), times.end());
    // Ranks count from 1: ten times at p 0.99 give ceil(9.9) = 10, so index 9. The clamp keeps
    // rounding inside the vector.
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(times.size())));
    return times[std::min(times.size(), std::max<size_t>(rank, 1)) - 1];
}
