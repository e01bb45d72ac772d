/*
 * Overwrites the module's globals in place, emptying the table and the colour map before adding
 * defaults, so nothing from an earlier test remains in either.
 */
#include "support/module_state_reset.h"

#include "settings/color_map.h"
#include "state/module_state.h"
#include "table/meter_table.h"

void ResetModuleState(bool built_in_colors)
{
    opacity = 100;
    show_name = true;
    column_max = 3;
    CopyPortTextIntoBuffer(DefaultPort);
    ZoneName.clear();
    LongestTableLockWaitNs = 0;
    CombatBroadcastsPublished = 0;
    MeterTable = MeterTableData();
    AddDefaultColumns(MeterTable.columns);
    ColorMap.clear();
    if (built_in_colors)
        AddDefaultColors();
}
