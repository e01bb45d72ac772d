// The soak program's frame-time percentiles.
#pragma once

#include <chrono>
#include <vector>

// The p-th quantile (0 < p <= 1, nearest rank) of the times; zero for none. Sorts them.
std::chrono::nanoseconds Percentile(std::vector<std::chrono::nanoseconds>& times, double p);
