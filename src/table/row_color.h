// The colour of a row's bar, from the colour map and the opacity.
#pragma once

#include "table/meter_table.h"

#include <imgui.h>

#include <cstdint>
#include <map>
#include <string>

// Black unless the job has a colour; the name's own colour wins over the job's; the alpha is the
// opacity's, in percent.
ImVec4 RowColor(const MeterRow& row, const std::map<std::string, ImVec4>& colors, int32_t opacity);
