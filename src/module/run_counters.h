// Two counters that let a long run of the module be watched from outside (the soak program reads
// them through an export of its own build): relaxed atomics, so keeping them costs next to nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// Data
extern std::atomic<int64_t>  LongestTableLockWaitNs;     // longest wait of the render thread for TableLock; ModRender (host thread)
extern std::atomic<uint64_t> CombatBroadcastsPublished;  // combat broadcasts whose rows reached MeterTable; DecodeCombatMessage (FeedWorker)

// Raises LongestTableLockWaitNs to `wait` if that is longer.
void RecordTableLockWait(std::chrono::nanoseconds wait);
