// Values at load of the module-wide state; nothing here runs code at load time.
#include "state/module_state.h"

#include "table/meter_table.h"

#include <algorithm>
#include <cstring>

int32_t opacity = 100;
bool show_name = true;
int32_t column_max = 3;
char PortBuffer[50] = {};
std::string ZoneName;

MeterTableData MeterTable;
boost::mutex TableLock;

std::map<std::string, ImVec4> ColorMap;

std::atomic<int64_t> LongestTableLockWaitNs{ 0 };
std::atomic<uint64_t> CombatBroadcastsPublished{ 0 };

void CopyPortTextIntoBuffer(const char* text)
{
    // One byte is kept for the NUL: a 60-byte text keeps its first 49, and an empty one leaves
    // just the NUL.
    const size_t length = std::min<size_t>(std::strlen(text), sizeof(PortBuffer) - 1);
    std::memcpy(PortBuffer, text, length);
    PortBuffer[length] = '\0';
}

std::string ReadPortBuffer()
{
    return std::string(PortBuffer, strnlen(PortBuffer, sizeof(PortBuffer) - 1));
}

void RecordTableLockWait(std::chrono::nanoseconds wait)
{
    const int64_t waited = wait.count();
    int64_t longest = LongestTableLockWaitNs.load(std::memory_order_relaxed);
    // A failed exchange puts the stored value into longest, so the loop tries again only while
    // this wait is still the longer: with 500 stored, a wait of 300 writes nothing.
    while (waited > longest &&
           !LongestTableLockWaitNs.compare_exchange_weak(longest, waited, std::memory_order_relaxed))
    {
    }
}
