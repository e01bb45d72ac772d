// Benchmark-only export of the benchmark build of the module: fills the meter table with rows, as
// the feed would publish them, so that ModRender can be timed through the host core.
#include "state/module_state.h"
#include "table/meter_table.h"
#include "view/meter_table_draw.h"

#include <mutex>
#include <string>

// Publication `seed` of `count` rows of combatants `roster`: each seed gives other values, as a new
// broadcast does; another roster other jobs and names, as a new encounter's first broadcast does.
extern "C" __attribute__((visibility("default"))) void QumoBenchPublish(int count, int seed, int roster)
{
    static const char* const jobs[] = { "PLD", "WAR", "DRK", "WHM", "SCH", "AST",
                                        "MNK", "DRG", "NIN", "BRD", "BLM", "SMN" };
    std::vector<MeterRow> rows;
    for (int k = 0; k < count; ++k)
    {
        const std::string dps = std::to_string(5000 - 37 * k - seed % 30) + ".25";
        std::string name = "Combatant " + std::to_string(k);
        name[0] = static_cast<char>(name[0] + roster % 20);  // as long as roster 0's, other glyphs
        rows.push_back({ jobs[(k + roster) % 12], name, dps, "12%", "1234567", "321", "4", "23%", "0" });
    }
    std::lock_guard<boost::mutex> lock(TableLock);
    MeterTable.rows = std::move(rows);
    MeterTable.maximum = 5000.25f;
}

extern "C" __attribute__((visibility("default"))) void QumoBenchSetRows(int count)
{
    QumoBenchPublish(count, 0, 0);
}

// Drops the row cache, as ModUnInit does: the next frame measures and draws every row afresh.
extern "C" __attribute__((visibility("default"))) void QumoBenchDropRowCache()
{
    ReleaseMeterTableCache();
}
