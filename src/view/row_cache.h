// The meter rows' cache: what the rows in view need for drawing, measured once per published
// table, and where their vertices and indices of the last frame lie in the draw list, row by row
// and cell by cell: taken again in place while nothing they depend on changed, and the cells a
// width change does not move kept while the rest is drawn. Runs on the host's thread inside
// DrawMeterTable, with TableLock held.
#pragma once

#include "table/meter_table.h"
#include "view/cell_text.h"

#include <imgui.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What drawing the rows reads besides their cells, looked up once per frame.
struct RowsFrame
{
    ImDrawList* draw_list;
    float rounding;
    ImU32 frame_fill;  // (0.5, 0.5, 0.5, 0): the row frame shows only its outline
    ImU32 border_shadow;
    ImU32 border;
    CellTextColors text;
    float margin;       // the cells' inset from the window's left edge
    int32_t available;  // the rows' width
    int32_t top;        // the cursor's y at the first row
    int32_t shown;      // columns shown
    int32_t widest_x;   // the rightmost shown cell's x, which moving the cursor to each cell reaches
    int32_t last_x;     // the last shown cell's x, where those moves leave it
    ImVec2 base;        // window position minus scroll: the screen point of cursor position (0, 0)
    ImVec4 clip;        // the window's clip rectangle
    size_t first, end;  // the rows in view
};

// A row's bar: the colour map's colour with the opacity's alpha, times the style's alpha, and its
// length as a share of the table's maximum.
struct RowValues
{
    ImU32 bar_color;
    float ratio;
};
// Reads the value cell, then the job and the name (std::out_of_range where the row lacks one).
RowValues MeasureRowValues(const MeterTableData& table, const MeterRow& row, bool plain_decimals);
// Cell d of the row as drawn: nothing for a hidden name.
MeasuredCellText MeasureRowCell(const MeterRow& row, int32_t d);

// The cells a frame reads of each row: the shown ones, the job, the name and the value.
int32_t CellsRead(const MeterTableData& table, int32_t shown);

// What a table's measurements depend on besides its cells: the maximum, the settings, the style's
// alpha, the font and the glyphs of the measured texts. A new table whose key is the same but for
// the maximum can keep the last table's measurements of the same texts; its ratios are read again.
class TableKey
{
public:
    void Make(const MeterTableData& table, int32_t shown, bool plain_decimals, const std::vector<unsigned int>& chars);
    bool SameButForMaximum(const TableKey& other) const { return rest_ == other.rest_; }
    bool operator==(const TableKey& other) const { return maximum_ == other.maximum_ && rest_ == other.rest_; }
    bool operator!=(const TableKey& other) const { return !(*this == other); }
    void swap(TableKey& other)
    {
        std::swap(maximum_, other.maximum_);
        rest_.swap(other.rest_);
    }

private:
    uint32_t maximum_ = 0;  // the maximum's bits
    std::vector<uint32_t> rest_;
};

class RowCache
{
public:
    // Makes the cache hold the rows in view of `frame`, every one with at least CellsRead cells,
    // measured, and says whether the rows recorded on an earlier frame are what drawing them now
    // would give. A new table keeps what the last one measured of a row of the same job and name
    // at its place or up to two places away (ranks change by a place or two between broadcasts)
    // while the shown columns, the colour map and the table's key but for the maximum are the
    // same. When none of the first rows in view is found, the table is taken for a new
    // encounter's and the rest are not looked for.
    bool Prepare(const MeterTableData& table, const RowsFrame& frame);

    // Row k of the table (in view, after Prepare): its cells as copied, its bar and its shown cells.
    const MeterRow& Texts(size_t k) const { return rows_[k - first_]; }
    const RowValues& Values(size_t k) const { return values_[k - first_]; }
    const MeasuredCellText* Cells(size_t k) const { return cells_.data() + (k - first_) * static_cast<size_t>(shown_); }

    // Takes the rows' vertices and indices that the last frame left in the draw list's buffers at
    // the place they go now: the draw list is reset each frame to its start, its storage kept, and
    // the window draws the same before them, so appending them again would only read and write the
    // same bytes (some 80 KiB for 21 rows, which a cold frame reads from memory).
    void TakeRowsInPlace(ImDrawList* draw_list);
    // While the rows are drawn again (Prepare said false): whether cell d of row k, in the box from
    // p to (p.x + width, p.y + height), comes out as the last frame left it where it lies (a
    // frame whose width changed, say, moves neither it nor its clipping), and then takes it in
    // place. Every other cell is drawn and then told with CellDrawn, so that the next frame knows
    // where each lies.
    bool KeepCell(size_t k, int32_t d, ImDrawList* draw_list, const ImVec2& p, float width, float height,
                  const ImVec2& align);
    void CellDrawn(size_t k, int32_t d, const ImDrawList* draw_list);

    // After the rows were drawn into the draw list as Prepare left it: records where they lie,
    // when they went into the one draw command they began in and drawing them (from 1.92 glyphs
    // baked on the way, which can grow the atlas) changed nothing they read.
    void Record(const MeterTableData& table, const RowsFrame& frame);

private:
    void Rebuild(const MeterTableData& table, const RowsFrame& frame, int32_t cells_read, bool plain_decimals);
    bool HoldsRows(const MeterTableData& table, const RowsFrame& frame, int32_t cells_read) const;
    int64_t LastTablesRow(const MeterRow& row, size_t k) const;
    void AddChars(const char* begin, const char* end);
    bool RowsLieInPlace(const ImDrawList* draw_list) const;
    bool CellDrawsAlike(size_t i, const ImDrawList* draw_list, float last_width, float width, const ImVec2& p,
                        float height, const ImVec2& align);
    float Reach(size_t i, const ImDrawList* draw_list);
    void MakeDrawKey(std::vector<uint32_t>& key, const MeterTableData& table, const RowsFrame& frame) const;

    // What the rows were measured from: the rows [first_, first_ + rows_.size()) of the table, the
    // cells read of each, the colour map, the table's key.
    size_t first_ = 0;
    int32_t shown_ = 0;
    std::vector<MeterRow> rows_;
    std::vector<std::pair<std::string, ImVec4>> colors_;
    TableKey key_;
    std::vector<unsigned int>
        chars_;  // the code points of the measured cells and of the tables they were carried from, sorted, each once
    std::vector<RowValues> values_;
    std::vector<MeasuredCellText> cells_;  // shown cells per row
    std::vector<float> reaches_;           // per shown cell: TextGlyphReach (infinity where none, NaN until needed)

    // Where the rows' output of the last frame lies in the draw list's buffers, and what it was
    // drawn from. Left there only while every frame since has drawn or taken them, into the same
    // storage at the same place; its first and last vertex and index show that nobody rewrote it.
    std::vector<uint32_t> draw_key_;
    ImVec2 base_{};
    ImVec4 clip_{}, list_clip_{};
    bool recorded_ = false;
    struct DrawnRows
    {
        const ImDrawList* list;
        const ImDrawVert* vertex_data;
        const ImDrawIdx* index_data;
        int vertices, indices;      // where they begin in the buffers
        unsigned int vertex_index;  // the draw list's vertex index before them
        int vertex_count, index_count;
        ImDrawVert first_vertex, last_vertex;
        ImDrawIdx first_index, last_index;
        int frame;  // the last frame that drew or took them
    } drawn_{};
    // Where each shown cell's vertices and indices lie among them, and the box it was drawn in, at
    // the draw list's clip rectangle's right edge `places_clip_right_`.
    struct CellPlace
    {
        int vertices, indices;
        unsigned int vertex_index;
        int vertex_count, index_count;
        ImVec2 p;
        float width;
    };
    std::vector<CellPlace> places_;
    float places_clip_right_ = 0.0f;
    bool keep_cells_ = false;  // this frame's cells may be kept (Prepare)

    // Scratch of one frame, kept so that its storage is.
    TableKey next_key_;
    std::vector<uint32_t> next_draw_key_;
    ImVec4 next_list_clip_{};
    struct DrawMark  // where the draw list stood before the rows
    {
        int vertices, indices, commands;
        unsigned int vertex_index;
    } mark_{};
    std::vector<int64_t> sources_;
    std::vector<RowValues> next_values_;
    std::vector<MeasuredCellText> next_cells_;
    std::vector<float> next_reaches_;
    std::vector<CellPlace> next_places_;
    std::vector<uint8_t> carried_;  // per row: its colour, then its cells

    std::array<uint64_t, 0x10000 / 64> seen_{};  // the code points below 0x10000 in `chars_`
};
