// Soak-only export of the soak build of the module: the run counters, read by the soak program
// between frames.
#include "state/module_state.h"

extern "C" __attribute__((visibility("default"))) void QumoSoakCounters(uint64_t* broadcasts_published,
                                                                        int64_t* longest_table_lock_wait_ns)
{
    *broadcasts_published = CombatBroadcastsPublished.load(std::memory_order_relaxed);
    *longest_table_lock_wait_ns = LongestTableLockWaitNs.load(std::memory_order_relaxed);
}
