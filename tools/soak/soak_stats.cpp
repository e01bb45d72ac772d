// Resident memory and frame-time percentiles for the soak program's report.
#include "soak/soak_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

uint64_t ResidentBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
    std::fclose(statm);
    return read ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::chrono::nanoseconds Percentile(std::vector<std::chrono::nanoseconds>& times, double p)
{
    if (times.empty())
        return std::chrono::nanoseconds(0);
    std::sort(times.begin(), times.end());
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(times.size())));
    return times[std::min(times.size(), std::max<size_t>(rank, 1)) - 1];
}
