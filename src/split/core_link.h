// The one boundary of a split build: the shared core (the settings file, the colour texts, the feed
// worker and its decoder, jsoncpp, Boost and the C++ runtime's streams and file system) and the
// build of one Dear ImGui release (Dear ImGui, the host check, the fonts, the view and the
// module-wide state) meet only through these C calls. On Windows each side links a C++ runtime of
// its own, so nothing that crosses is a C++ object and no exception crosses: a text is a pointer
// and a size, a failure is a return value. Each side copies what it is handed into its own memory.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Exported by the core, imported by the build.
#if !defined(QUMO_BUILDING_CORE)
#define QUMO_CORE_EXPORT extern "C"
#elif defined(_WIN32)
#define QUMO_CORE_EXPORT extern "C" __declspec(dllexport)
#else
#define QUMO_CORE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

extern "C"
{
    // The build's state as the core reads and writes it: the build's own functions of
    // state/state_access.h behind C calls. Each returns false where its side threw (only an
    // allocation can fail), and the core then throws std::bad_alloc on its side.
    struct QumoStateLink
    {
        uint32_t size;  // sizeof(QumoStateLink): a core refuses a table of another layout
        bool (*set_opacity)(int32_t value);
        bool (*set_show_name)(bool value);
        bool (*set_column_max)(int32_t value);
        bool (*set_port_text)(const char* text);
        bool (*set_color)(const char* name, size_t name_size, const float rgba[4]);
        // The preferences, the port into a buffer of `port_size` bytes (NUL-terminated, cut to fit).
        bool (*read_preferences)(int32_t* opacity, bool* show_name, int32_t* column_max, char* port, size_t port_size);
        // ColorMap's entries in its order, each handed to `visit`, which returns false to fail the read.
        bool (*read_colors)(bool (*visit)(void* context, const char* name, size_t name_size, const float rgba[4]),
                            void* context);
        size_t (*column_count)();
        bool (*column_key)(size_t column, const char** key, size_t* key_size);  // valid while the build is loaded
        int32_t (*value_column)();
        bool (*publish_zone_name)(const char* zone, size_t zone_size);
        // `cells` holds row_count rows of cells_per_row texts each, row after row.
        bool (*publish_combat_rows)(const char* const* cells, const size_t* cell_sizes, size_t row_count,
                                    size_t cells_per_row, float maximum);
        bool (*read_port)(char* port, size_t port_size);  // under TableLock
        uint64_t (*broadcasts_published)();
    };

    // The core's calls. Every one first takes `state` as the table it reaches the build's state
    // through (the build's ModInit hands the same table each time), catches whatever its side throws
    // and returns false for it.
    QUMO_CORE_EXPORT bool QumoCoreAddDefaultColors(const QumoStateLink* state);
    QUMO_CORE_EXPORT bool QumoCoreLoadSettings(const QumoStateLink* state);
    QUMO_CORE_EXPORT bool QumoCoreSaveSettings(const QumoStateLink* state);
    QUMO_CORE_EXPORT bool QumoCoreStartFeedWorker(const QumoStateLink* state, int64_t retry_pause_ms);
    QUMO_CORE_EXPORT bool QumoCoreStopFeedWorker(const QumoStateLink* state);
    QUMO_CORE_EXPORT bool QumoCoreAddToRefusalLog(const QumoStateLink* state, const char* line, size_t line_size);
    QUMO_CORE_EXPORT bool QumoCoreJoinRefusalLogRun(const QumoStateLink* state);
    // platform.h's PlatformErrorLine: the standard error stream and the debugger.
    QUMO_CORE_EXPORT bool QumoCoreErrorLine(const QumoStateLink* state, const char* line, size_t line_size);
}
