// The meter rows' cache: what each published table's rows need for drawing, measured once, and the
// rows' vertices and indices of the last frame, appended again while nothing they depend on changed.
// Runs on the host's thread inside DrawMeterTable, with TableLock held.
#pragma once

#include "view/cell_text.h"
#include "table/meter_table.h"

#include <imgui.h>

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

struct CachedRow
{
    ImU32 bar_color;      // the colour map's colour with the opacity's alpha, times the style's alpha
    float ratio;          // value / maximum
    bool  measured;       // rows are measured when first in view: a table may hold far more than show
    bool  color_carried;  // bar_color is the last table's, for the same job and name
};

// Where rows are drawn: the screen point of the window's cursor origin and the window's and the
// draw list's clip rectangles, which a move of the window shifts together.
struct RowsPlace
{
    ImVec2 base;
    ImVec4 window_clip;
    ImVec4 list_clip;
};

struct RowCache
{
    // What the cache was built from: the cells it read, the colour map, and a key of the settings,
    // the font and the glyphs of its texts (see TableKey).
    std::vector<MeterRow>         rows;
    std::vector<std::pair<std::string, ImVec4>> colors;
    std::vector<uint32_t>         table_key;
    std::vector<unsigned int>     chars;  // the code points of the measured cells and of the tables they were carried from, sorted, each once
    bool                          chars_added = false;  // measured since, to be sorted into `chars`
    std::vector<uint64_t>         seen = std::vector<uint64_t>(0x10000 / 64);  // the code points below 0x10000 in `chars`

    int32_t                       shown = 0;
    std::vector<CachedRow>        row_values;
    std::vector<MeasuredCellText> cells;  // shown cells per row, display_end into `rows`, once measured
    std::vector<int32_t>          carried;  // per cell: the drawn length the last table measured of its text, or -1
    uint64_t                      carried_cells = 0;  // for the tests and the benchmark

    // The last drawn frame: what the drawing of rows read besides the table (see DrawKey) and the
    // rows' output, recorded from a base vertex index.
    std::vector<uint32_t>         draw_key;
    bool                          recorded = false;
    unsigned int                  block_base = 0;
    std::vector<ImDrawVert>       vertices;
    std::vector<ImDrawIdx>        indices;
    RowsPlace                     place{};
    bool                          extent_known = false;  // the vertices' extent, found at the first move
    ImVec4                        extent;

    uint64_t                      rebuilds = 0;  // for the tests and the benchmark
    uint64_t                      replays = 0;
    uint64_t                      moved_replays = 0;  // of which moved by whole pixels
};


// Off, DrawMeterTable draws every row afresh each frame: the reference the cached frames must equal.
void SetRowCaching(bool enabled);
bool RowCachingEnabled();
RowCache& CurrentRowCache();

// The cells a frame reads of each row: the shown ones, the job, the name and the value.
int32_t CellsRead(const MeterTableData& table, int32_t shown);
// The rows' read cells and the colour map are those the cache was built from.
bool CacheHoldsRows(const RowCache& cache, const MeterTableData& table, int32_t cells_read);
// Rebuilds the cache from the table: the copies, and every row still to be measured. A row whose
// job and name the last table had measured, at its place or up to two places away, keeps that
// row's bar colour and the measurements of its cells of the same text, while the shown columns,
// the colour map and the table's key but for its maximum are the same: they are what those
// depend on. Its value and ratio are read again.
void RebuildRowCache(RowCache& cache, const MeterTableData& table, int32_t shown, int32_t cells_read, bool plain_decimals);
// The row's colour, ratio and the drawn ends and sizes of its shown cells.
void MeasureRow(RowCache& cache, const MeterTableData& table, size_t k, bool plain_decimals);
// Takes the glyphs of the rows measured since into the table's key.
void UpdateTableKey(RowCache& cache, const MeterTableData& table, bool plain_decimals);
// Everything besides the cells that the cached values depend on.
void TableKey(std::vector<uint32_t>& key, const RowCache& cache, const MeterTableData& table, int32_t shown,
              bool plain_decimals);

// Bytes copied in pieces that the C library moves with vector registers: large copies it moves
// byte by byte with `rep movsb`, which callgrind counts as one instruction per byte.
void CopyBytes(void* destination, const void* source, size_t size);

// Whether `place` is the recorded rows' place moved by whole pixels (`shift`) where drawing the
// rows there gives their vertices moved by as much, exactly: the recorded vertices and clip
// rectangles, with `reach` pixels around them for what the drawing computes beyond what it keeps
// (culled glyphs, pens), lie in one power of two per axis before and after the move.
bool RowsMovedByWholePixels(RowCache& cache, const RowsPlace& place, float reach, ImVec2& shift);

// Appends the recorded rows' vertices, moved by `shift`, and indices to the draw list, the
// indices moved to its current vertex index.
void ReplayRows(const RowCache& cache, ImDrawList* draw_list, const ImVec2& shift);
