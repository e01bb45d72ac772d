// The module-wide state behind the calls of state_access.h.
#include "state/state_access.h"

#include "state/module_state.h"

#include <mutex>

Preferences ReadPreferences()
{
    Preferences preferences;
    preferences.opacity = opacity;
    preferences.show_name = show_name;
    preferences.column_max = column_max;
    preferences.port = ReadPortBuffer();
    // Copies the entries in the map's key order, so later changes to ColorMap do not reach the
    // caller's list.
    preferences.colors.assign(ColorMap.begin(), ColorMap.end());
    return preferences;
}

void SetOpacity(int32_t value)
{
    opacity = value;
}

void SetShowName(bool value)
{
    show_name = value;
}

void SetColumnMax(int32_t value)
{
    column_max = value;
}

void SetPortText(const char* text)
{
    // No lock is taken here, so the caller must hold TableLock or run before the worker starts.
    CopyPortTextIntoBuffer(text);
}

void SetColor(const std::string& name, const ImVec4& color)
{
    // Adds the name or overwrites its colour, so the last call for a name wins.
    ColorMap[name] = color;
}

std::vector<std::string> MeterColumnKeys()
{
    std::vector<std::string> keys;
    keys.reserve(MeterTable.columns.size());
    for (const ColumnSpec& column : MeterTable.columns)
        keys.push_back(column.key);
    return keys;
}

int32_t MeterValueColumn()
{
    return MeterTable.value_column;
}

void PublishZoneName(const std::string& zone)
{
    std::lock_guard<boost::mutex> lock(TableLock);
    ZoneName = zone;
}

void PublishCombatRows(std::vector<MeterRow>&& rows, float maximum)
{
    // One hold of the lock covers both the rows and their maximum, so a reader under TableLock
    // never pairs new rows with the old maximum.
    std::lock_guard<boost::mutex> lock(TableLock);
    MeterTable.rows = std::move(rows);
    MeterTable.maximum = maximum;
    CombatBroadcastsPublished.fetch_add(1, std::memory_order_relaxed);
}

std::string ReadPortUnderTableLock()
{
    // boost::mutex is not recursive, so a caller must not already hold TableLock; the text is
    // copied out before the lock is released.
    std::lock_guard<boost::mutex> lock(TableLock);
    return ReadPortBuffer();
}

uint64_t CombatBroadcastsPublishedSoFar()
{
    return CombatBroadcastsPublished.load();
}
