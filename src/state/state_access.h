// What the settings and the feed read and write of the module-wide state, as calls rather than
// variables, so that those two can live in a library apart from the state (the shared core of a
// split build reaches these through split/core_link.h). Each runs on the thread its caller names.
#pragma once

#include "table/meter_table.h"

#include <imgui.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The preferences and colours as mod.json holds them (host thread).
struct Preferences
{
    int32_t opacity = 100;
    bool show_name = true;
    int32_t column_max = 3;
    std::string port;
    std::vector<std::pair<std::string, ImVec4>> colors;  // ColorMap's order
};
Preferences ReadPreferences();

// Each assigns one preference (host thread; the port only before the worker starts).
void SetOpacity(int32_t value);
void SetShowName(bool value);
void SetColumnMax(int32_t value);
void SetPortText(const char* text);
void SetColor(const std::string& name, const ImVec4& color);

// The members of a combatant record that fill the columns, in column order, and the column of the
// value (fixed after ModInit; the feed worker).
std::vector<std::string> MeterColumnKeys();
int32_t MeterValueColumn();

// The feed worker's publishing, each under TableLock: the zone, then the rows with their maximum
// (counted in CombatBroadcastsPublished).
void PublishZoneName(const std::string& zone);
void PublishCombatRows(std::vector<MeterRow>&& rows, float maximum);
// The port the next connection attempt uses, read under TableLock (the field may be writing it).
std::string ReadPortUnderTableLock();
uint64_t CombatBroadcastsPublishedSoFar();
