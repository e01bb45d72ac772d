// QUMO module-wide state: plain statics that live from library load to unload, and the one lock
// the two threads share. The host's thread makes every entry-point call; FeedWorker is the only
// other thread. TableLock guards MeterTable's rows, maximum and stretch widths, ZoneName and
// PortBuffer; everything else is the host thread's alone, or written before the worker starts.
#pragma once

#include <boost/thread/mutex.hpp>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

struct MeterTableData;  // the table model, in table/meter_table.h

// Data
extern int32_t opacity;     // window background and bar alpha in percent; LoadSettings, "Opacity" slider (host thread)
extern bool show_name;      // whether the Name column shows names; LoadSettings, the table's Name button (host thread)
extern int32_t column_max;  // number of leading table columns shown; LoadSettings, "Mode" button (host thread)
extern char PortBuffer
    [50];  // meter server port, NUL-terminated; ModInit, LoadSettings, "WebSocket Port" field (under TableLock)
extern std::string ZoneName;  // current zone; FeedWorker under TableLock, read by ModRender under TableLock
extern MeterTableData
    MeterTable;  // columns: ModInit before the worker starts; rows and maximum: FeedWorker under TableLock;
                 // stretch widths and a maximum of 0 raised to 1: ModRender under TableLock
extern boost::mutex TableLock;  // held by FeedWorker to publish and by ModRender to draw; never across a network call
// Bar colours by job code or combatant name; keys compare byte for byte, every colour comes from
// ColorFromHex. ModInit and LoadSettings fill it, ModRender reads it, ModUnInit saves it (host thread).
extern std::map<std::string, ImVec4> ColorMap;

// Two counters that let a long run of the module be watched from outside (the soak program reads
// them through an export of its own build): relaxed atomics, so keeping them costs next to nothing.
extern std::atomic<int64_t>
    LongestTableLockWaitNs;  // longest wait of the render thread for TableLock; ModRender (host thread)
extern std::atomic<uint64_t>
    CombatBroadcastsPublished;  // combat broadcasts whose rows reached MeterTable; DecodeCombatMessage (FeedWorker)

constexpr const char* DefaultPort = "10501";

// Copies a port text into PortBuffer, cut to the buffer's 49 bytes. The caller holds TableLock,
// or is ModInit before the worker starts.
void CopyPortTextIntoBuffer(const char* text);
// The port text PortBuffer holds. The caller holds TableLock, or is the host's thread, which is
// the only one that writes the buffer.
std::string ReadPortBuffer();

// Raises LongestTableLockWaitNs to `wait` if that is longer.
void RecordTableLockWait(std::chrono::nanoseconds wait);
