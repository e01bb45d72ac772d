// Benchmark-only export of the benchmark build of the module: fills the meter table with rows, as
// the feed would publish them, so that ModRender can be timed through the host core.
#include "module/module_state.h"
#include "view/meter_table.h"

#include <mutex>
#include <string>

extern "C" __attribute__((visibility("default"))) void QumoBenchSetRows(int count)
{
    static const char* const jobs[] = { "PLD", "WAR", "DRK", "WHM", "SCH", "AST", "MNK", "DRG", "NIN", "BRD", "BLM", "SMN" };
    std::vector<MeterRow> rows;
    for (int k = 0; k < count; ++k)
    {
        const std::string dps = std::to_string(5000 - 37 * k) + ".25";
        rows.push_back({ jobs[k % 12], "Combatant " + std::to_string(k), dps, "12%", "1234567", "321", "4", "23%", "0" });
    }
    std::lock_guard<boost::mutex> lock(TableLock);
    MeterTable.rows = std::move(rows);
    MeterTable.maximum = 5000.25f;
}
