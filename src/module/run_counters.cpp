// The run counters; both start at zero when the module is loaded.
#include "module/run_counters.h"

std::atomic<int64_t>  LongestTableLockWaitNs{0};
std::atomic<uint64_t> CombatBroadcastsPublished{0};

void RecordTableLockWait(std::chrono::nanoseconds wait)
{
    const int64_t waited = wait.count();
    int64_t longest = LongestTableLockWaitNs.load(std::memory_order_relaxed);
    while (waited > longest && !LongestTableLockWaitNs.compare_exchange_weak(longest, waited, std::memory_order_relaxed))
    {
    }
}
