// Reads and resets the published table state (ZoneName, rows, maximum) under TableLock.
#pragma once

#include "state/module_state.h"
#include "table/meter_table.h"

#include <mutex>
#include <string>
#include <vector>

struct TableSnapshot
{
    std::string zone;
    std::vector<MeterRow> rows;
    float maximum = 0.0f;
};

inline TableSnapshot ReadTable()
{
    std::lock_guard<boost::mutex> lock(TableLock);
    return { ZoneName, MeterTable.rows, MeterTable.maximum };
}

inline void SetTable(const TableSnapshot& snapshot)
{
    std::lock_guard<boost::mutex> lock(TableLock);
    ZoneName = snapshot.zone;
    MeterTable.rows = snapshot.rows;
    MeterTable.maximum = snapshot.maximum;
}

// The nine columns, appended once per test program as ModInit does.
inline void EnsureDefaultColumns()
{
    if (MeterTable.columns.empty())
        AddDefaultColumns(MeterTable.columns);
}

// "name=dps" for each row, in table order.
inline std::vector<std::string> NamesAndValues(const std::vector<MeterRow>& rows)
{
    std::vector<std::string> result;
    for (const MeterRow& row : rows)
        result.push_back(row[1] + "=" + row[2]);
    return result;
}
