// The default column list.
#include "table/meter_table.h"

void AddDefaultColumns(std::vector<ColumnSpec>& columns)
{
    // Order matters: JobColumn, NameColumn and the default value_column index these first three
    // entries as 0, 1 and 2.
    columns.emplace_back("Job", "Job", 30, 0, 0.5f, 0.5f);
    // The one stretch column: with three shown and 300 pixels available, it gets 300 - 80 = 220.
    columns.emplace_back("Name", "name", 0, 1, 0.0f, 0.5f);
    columns.emplace_back("DPS", "encdps", 50, 0, 1.0f, 0.5f);
    columns.emplace_back("D%%", "damage%", 40, 0, 1.0f, 0.5f);
    columns.emplace_back("Damage", "damage", 50, 0, 1.0f, 0.5f);
    columns.emplace_back("Swing", "swings", 40, 0, 1.0f, 0.5f);
    columns.emplace_back("Miss", "misses", 40, 0, 1.0f, 0.5f);
    columns.emplace_back("D.CRIT", "crithit%", 40, 0, 1.0f, 0.5f);
    columns.emplace_back("Death", "deaths", 40, 0, 1.0f, 0.5f);
}
