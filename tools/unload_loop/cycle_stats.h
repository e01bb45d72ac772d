// The unload loop's figures: mean and longest time of a set of cycles and of their stops.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>

inline double MilliSeconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct CycleStats
{
    int count = 0;
    double cycle_total = 0, cycle_max = 0;  // ms
    double stop_total = 0, stop_max = 0;    // ms of ModUnInit

    void Add(std::chrono::steady_clock::duration cycle, std::chrono::steady_clock::duration stop)
    {
        ++count;
        cycle_total += MilliSeconds(cycle);
        cycle_max = std::max(cycle_max, MilliSeconds(cycle));
        stop_total += MilliSeconds(stop);
        stop_max = std::max(stop_max, MilliSeconds(stop));
    }
};

inline void PrintStatsRow(const char* name, const CycleStats& stats)
{
    const int n = std::max(stats.count, 1);
    std::printf("%-16s %6d %12.1f / %7.1f %16.2f / %7.2f\n", name, stats.count, stats.cycle_total / n, stats.cycle_max,
                stats.stop_total / n, stats.stop_max);
}
