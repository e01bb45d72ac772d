// The soak program's measures: the process's resident memory and percentiles of frame times.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

// Resident memory of this process in bytes, from /proc/self/statm; 0 when it cannot be read.
uint64_t ResidentBytes();

// The p-th quantile (0 < p <= 1, nearest rank) of the times; zero for none. Sorts them.
std::chrono::nanoseconds Percentile(std::vector<std::chrono::nanoseconds>& times, double p);
