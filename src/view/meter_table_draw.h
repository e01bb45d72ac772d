// Drawing of the meter table inside the overlay window.
#pragma once

#include "table/meter_table.h"

// Shares the window width among the shown columns, draws the header (the Name title toggles
// show_name) and one bar row per combatant. Runs on the host's thread with TableLock held by
// the caller; writes the stretch widths and raises a maximum of 0 to 1.0.
void DrawMeterTable(MeterTableData& table);

// Drops what the table's drawing keeps from frame to frame: the next frame measures and draws its
// rows afresh. ModUnInit calls it, so that a module given another context later keeps nothing of
// this one's (whose fonts and textures the cache's keys name by address).
void ReleaseMeterTableCache();
