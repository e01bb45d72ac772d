// The shared core's side of split/core_link.h: its exports run the settings, the colours, the feed
// worker and the refusal log of this library, and state/state_access.h's calls, which those make,
// reach the build's state through the table the build handed last. Nothing thrown here leaves.
#include "core_link.h"

#include "feed/feed_worker.h"
#include "platform/platform.h"
#include "settings/color_map.h"
#include "settings/refusal_log.h"
#include "settings/settings_file.h"
#include "state/state_access.h"

#include <cstring>
#include <new>

namespace
{
// The build's table, set by the first export it calls (host thread). The feed worker reads it; it
// starts after the table is set, and a build hands the same table every time, which is then not
// written again.
const QumoStateLink* State = nullptr;

bool Attach(const QumoStateLink* state)
{
    if (!state || state->size != sizeof(QumoStateLink))
        return false;
    if (State != state)
        State = state;
    return true;
}

template <typename Call>
bool Run(const QumoStateLink* state, Call call)
{
    if (!Attach(state))
        return false;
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

void Check(bool done)
{
    if (!done)
        throw std::bad_alloc();
}

void ToRgba(const ImVec4& color, float rgba[4])
{
    rgba[0] = color.x;
    rgba[1] = color.y;
    rgba[2] = color.z;
    rgba[3] = color.w;
}

bool AddColor(void* context, const char* name, size_t name_size, const float rgba[4])
{
    try
    {
        static_cast<Preferences*>(context)->colors.emplace_back(std::string(name, name_size),
                                                                ImVec4(rgba[0], rgba[1], rgba[2], rgba[3]));
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// Room for the port text with its NUL, as the build's buffer holds it.
constexpr size_t PortSize = 50;
}  // namespace

QUMO_CORE_EXPORT bool QumoCoreAddDefaultColors(const QumoStateLink* state)
{
    return Run(state, AddDefaultColors);
}

QUMO_CORE_EXPORT bool QumoCoreLoadSettings(const QumoStateLink* state)
{
    return Run(state, [] { LoadSettings(); });
}

QUMO_CORE_EXPORT bool QumoCoreSaveSettings(const QumoStateLink* state)
{
    return Run(state, [] { SaveSettings(); });
}

QUMO_CORE_EXPORT bool QumoCoreStartFeedWorker(const QumoStateLink* state, int64_t retry_pause_ms)
{
    return Run(state, [retry_pause_ms] { StartFeedWorker(std::chrono::milliseconds(retry_pause_ms)); });
}

QUMO_CORE_EXPORT bool QumoCoreStopFeedWorker(const QumoStateLink* state)
{
    return Run(state, StopFeedWorker);
}

QUMO_CORE_EXPORT bool QumoCoreAddToRefusalLog(const QumoStateLink* state, const char* line, size_t line_size)
{
    return Run(state, [line, line_size] { AddToRefusalLog(std::string(line, line_size)); });
}

QUMO_CORE_EXPORT bool QumoCoreJoinRefusalLogRun(const QumoStateLink* state)
{
    return Run(state, JoinRefusalLogRun);
}

QUMO_CORE_EXPORT bool QumoCoreErrorLine(const QumoStateLink* state, const char* line, size_t line_size)
{
    return Run(state, [line, line_size] { PlatformErrorLine(std::string(line, line_size).c_str()); });
}

// state/state_access.h, through the build's table.

Preferences ReadPreferences()
{
    Preferences preferences;
    char port[PortSize] = {};
    Check(State->read_preferences(&preferences.opacity, &preferences.show_name, &preferences.column_max, port,
                                  sizeof(port)));
    preferences.port = port;
    Check(State->read_colors(AddColor, &preferences));
    return preferences;
}

void SetOpacity(int32_t value)
{
    Check(State->set_opacity(value));
}

void SetShowName(bool value)
{
    Check(State->set_show_name(value));
}

void SetColumnMax(int32_t value)
{
    Check(State->set_column_max(value));
}

void SetPortText(const char* text)
{
    Check(State->set_port_text(text));
}

void SetColor(const std::string& name, const ImVec4& color)
{
    float rgba[4];
    ToRgba(color, rgba);
    Check(State->set_color(name.data(), name.size(), rgba));
}

std::vector<std::string> MeterColumnKeys()
{
    std::vector<std::string> keys;
    const size_t count = State->column_count();
    for (size_t column = 0; column < count; ++column)
    {
        const char* key = nullptr;
        size_t key_size = 0;
        Check(State->column_key(column, &key, &key_size));
        keys.emplace_back(key, key_size);
    }
    return keys;
}

int32_t MeterValueColumn()
{
    return State->value_column();
}

void PublishZoneName(const std::string& zone)
{
    Check(State->publish_zone_name(zone.data(), zone.size()));
}

void PublishCombatRows(std::vector<MeterRow>&& rows, float maximum)
{
    const size_t cells_per_row = rows.empty() ? 0 : rows.front().size();
    std::vector<const char*> cells;
    std::vector<size_t> sizes;
    cells.reserve(rows.size() * cells_per_row);
    sizes.reserve(rows.size() * cells_per_row);
    for (const MeterRow& row : rows)
        for (const std::string& cell : row)
        {
            cells.push_back(cell.data());
            sizes.push_back(cell.size());
        }
    Check(State->publish_combat_rows(cells.data(), sizes.data(), rows.size(), cells_per_row, maximum));
}

std::string ReadPortUnderTableLock()
{
    char port[PortSize] = {};
    Check(State->read_port(port, sizeof(port)));
    return port;
}

uint64_t CombatBroadcastsPublishedSoFar()
{
    return State->broadcasts_published();
}
