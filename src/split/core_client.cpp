// The build's side of split/core_link.h: the calls the exports and the host check make into the
// settings, the colours, the feed worker and the refusal log, answered by the shared core, and the
// table of the build's state that the core reaches it through. Nothing thrown here leaves.
#include "core_link.h"

#include "feed/feed_worker.h"
#include "platform/platform.h"
#include "settings/color_map.h"
#include "settings/refusal_log.h"
#include "settings/settings_file.h"
#include "state/module_state.h"
#include "state/state_access.h"
#include "table/meter_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace
{
template <typename Call>
bool Caught(Call call)
{
    try
    {
        call();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void CopyText(const std::string& text, char* out, size_t out_size)
{
    const size_t size = std::min(text.size(), out_size - 1);
    std::memcpy(out, text.data(), size);
    out[size] = '\0';
}

const QumoStateLink State = {
    sizeof(QumoStateLink),
    [](int32_t value) { return Caught([&] { SetOpacity(value); }); },
    [](bool value) { return Caught([&] { SetShowName(value); }); },
    [](int32_t value) { return Caught([&] { SetColumnMax(value); }); },
    [](const char* text) { return Caught([&] { SetPortText(text); }); },
    [](const char* name, size_t name_size, const float rgba[4]) {
    return Caught([&] { SetColor(std::string(name, name_size), ImVec4(rgba[0], rgba[1], rgba[2], rgba[3])); });
    },
    [](int32_t* opacity, bool* show_name, int32_t* column_max, char* port, size_t port_size) {
    return Caught([&] {
        const Preferences preferences = ReadPreferences();
        *opacity = preferences.opacity;
        *show_name = preferences.show_name;
        *column_max = preferences.column_max;
        CopyText(preferences.port, port, port_size);
    });
},
                    [](bool (*visit)(void*, const char*, size_t, const float[4]), void* context) {
    for (const auto& entry : ColorMap)
    {
        const float rgba[4] = { entry.second.x, entry.second.y, entry.second.z, entry.second.w };
        if (!visit(context, entry.first.data(), entry.first.size(), rgba))
            return false;
    }
    return true;
},
    // The columns are fixed after ModInit, so their keys are read in place.
    [] { return MeterTable.columns.size(); },
    [](size_t column, const char** key, size_t* key_size) {
    if (column >= MeterTable.columns.size())
        return false;
    *key = MeterTable.columns[column].key.data();
    *key_size = MeterTable.columns[column].key.size();
    return true;
    }, [] { return MeterValueColumn(); },
    [](const char* zone, size_t zone_size) { return Caught([&] { PublishZoneName(std::string(zone, zone_size)); }); },
    [](const char* const* cells, const size_t* cell_sizes, size_t row_count, size_t cells_per_row, float maximum) {
    return Caught([&] {
        std::vector<MeterRow> rows(row_count);
        for (size_t r = 0; r < row_count; ++r)
        {
            rows[r].reserve(cells_per_row);
            for (size_t c = r * cells_per_row; c < (r + 1) * cells_per_row; ++c)
                rows[r].emplace_back(cells[c], cell_sizes[c]);
        }
        PublishCombatRows(std::move(rows), maximum);
    });
    },
    [](char* port, size_t port_size) { return Caught([&] { CopyText(ReadPortUnderTableLock(), port, port_size); }); },
    [] { return CombatBroadcastsPublishedSoFar(); },
    };

// What the core could not do comes back as its side's failure, an allocation's.
void Check(bool done)
{
    if (!done)
        throw std::bad_alloc();
}
}  // namespace

void AddDefaultColors()
{
    Check(QumoCoreAddDefaultColors(&State));
}

void LoadSettings()
{
    QumoCoreLoadSettings(&State);  // a load ends quietly at its first error
}

void SaveSettings()
{
    Check(QumoCoreSaveSettings(&State));
}

void StartFeedWorker(std::chrono::milliseconds retry_pause)
{
    if (!QumoCoreStartFeedWorker(&State, retry_pause.count()))
        throw std::runtime_error("the feed worker did not start");
}

void StopFeedWorker()
{
    Check(QumoCoreStopFeedWorker(&State));
}

void AddToRefusalLog(const std::string& line)
{
    QumoCoreAddToRefusalLog(&State, line.data(), line.size());  // the log is only a courtesy
}

void JoinRefusalLogRun()
{
    QumoCoreJoinRefusalLogRun(&State);
}

// The lines for the standard error stream, like a player build's failed Dear ImGui asserts through
// the refusal log above: otherwise the C++ runtime's streams and locales would come into every build.
void PlatformErrorLine(const char* line)
{
    QumoCoreErrorLine(&State, line, std::strlen(line));
}
