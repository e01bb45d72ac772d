// libFuzzer target: any message text through DecodeCombatMessage, as the feed worker hands it
// over. A JSON error ends the worker's attempt, so it is caught here as the worker catches it;
// anything else (a crash, a sanitizer report, a hang) is a finding.
#include "feed/combat_decoder.h"
#include "state/module_state.h"
#include "table/meter_table.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (MeterTable.columns.empty())
        AddDefaultColumns(MeterTable.columns);
    try
    {
        DecodeCombatMessage(std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (...)
    {
    }
    std::lock_guard<boost::mutex> lock(TableLock);
    for (const MeterRow& row : MeterTable.rows)
        if (row.size() != MeterTable.columns.size())
            __builtin_trap();  // every published row has one cell per column
    return 0;
}
