// The meter table: width allocation, a legacy-columns header with the Name toggle, and rows of
// outlined bars with shadowed cell texts, drawn from the row cache and replayed while unchanged
// (see row_cache.h). Runs on the host's thread inside ModRender, with TableLock held by the caller.
#include "view/meter_table_draw.h"

#include "imgui_compat/drawing.h"
#include "imgui_compat/legacy_columns.h"
#include "state/module_state.h"
#include "view/cell_text.h"
#include "table/cell_number.h"
#include "table/row_color.h"
#include "view/row_cache.h"
#include "imgui_compat/draw_key.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
constexpr int32_t RowHeight = 20;

// column_max is clamped when the settings are read; this only keeps a stray value in range.
int32_t ShownColumnCount(const MeterTableData& table)
{
    return std::clamp<int32_t>(column_max, 0, static_cast<int32_t>(table.columns.size()));
}

// Stretch columns share what the shown fixed columns leave, in signed integer arithmetic:
// a window narrower than the fixed columns gives a negative width.
void AllocateColumnWidths(MeterTableData& table, int32_t shown, int32_t available)
{
    int32_t fixed_sum = 0, weight_sum = 0;
    for (int32_t i = 0; i < shown; ++i)
    {
        const ColumnSpec& column = table.columns[i];
        if (column.weight == 0)
            fixed_sum += column.width;
        else
            weight_sum += column.weight;
    }
    if (weight_sum == 0)
        return;
    for (int32_t i = 0; i < shown; ++i)
    {
        ColumnSpec& column = table.columns[i];
        if (column.weight != 0)
            column.width = (available - fixed_sum) * column.weight / weight_sum;
    }
}

void DrawHeader(MeterTableData& table, int32_t shown)
{
    const int32_t count = std::max<int32_t>(1, static_cast<int32_t>(table.columns.size()));
    // Offsets are set every frame from our widths: no clamping into the window, no width kept
    // from a dragged border, so the hidden columns sit with zero width at the right end.
    BeginFixedColumns("mixed", count);
    int32_t x = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        ImGui::SetColumnOffset(i, static_cast<float>(x));
        if (i < shown)
            x += table.columns[i].width;
    }
    ClipColumnsToThisFramesOffsets();
    for (int32_t i = 0; i < shown; ++i)
    {
        if (i == 1)
        {
            if (ImGui::SmallButton("Name"))
                show_name = !show_name;
        }
        else
        {
            // The titles are formats of our own column list ("D%%" shows D%), never outside text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
            ImGui::Text(table.columns[i].title.c_str());
#pragma GCC diagnostic pop
        }
        ImGui::NextColumn();
    }
    for (int32_t i = shown; i < count; ++i)
        ImGui::NextColumn();
    ImGui::Columns(1, nullptr, true);
    ImGui::Separator();
}

// The colours every row uses, looked up once per frame.
struct RowStyle
{
    ImDrawList*    draw_list;
    float          rounding;
    ImU32          frame_fill;    // (0.5, 0.5, 0.5, 0): the row frame shows only its outline
    ImU32          border_shadow;
    ImU32          border;
    CellTextColors text;
};

RowStyle CurrentRowStyle()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    return { ImGui::GetWindowDrawList(), style.FrameRounding,
             ImGui::GetColorU32(ImVec4(0.5f, 0.5f, 0.5f, 0.0f)), ImGui::GetColorU32(ImGuiCol_BorderShadow),
             ImGui::GetColorU32(ImGuiCol_Border), CurrentCellTextColors() };
}

// A filled frame with its one-pixel outline, first shifted by one pixel in the border-shadow
// colour, then in place in the border colour, as ImGui::RenderFrame draws it with borders on. The
// row frames are seen only by their outlines, so they get them whatever the host's frame border.
void DrawOutlinedFrame(const RowStyle& style, ImVec2 p_min, ImVec2 p_max, ImU32 fill)
{
    style.draw_list->AddRectFilled(p_min, p_max, fill, style.rounding);
    AddRectOutline(style.draw_list, ImVec2(p_min.x + 1.0f, p_min.y + 1.0f), ImVec2(p_max.x + 1.0f, p_max.y + 1.0f), style.border_shadow, style.rounding);
    AddRectOutline(style.draw_list, p_min, p_max, style.border, style.rounding);
}

// One row at cursor row y: the outlined transparent frame, the bar, and the cells.
void DrawRow(const MeterTableData& table, const MeterRow& row, const RowStyle& style, int32_t shown, int32_t available,
             float margin, int32_t y, bool plain_decimals)
{
    const double value = CellNumber(row.at(table.value_column), plain_decimals);
    const float ratio = static_cast<float>(value / static_cast<double>(table.maximum));
    const ImU32 bar_color = ImGui::GetColorU32(RowColor(row, ColorMap, opacity));
    // Screen position of the row, so the rows scroll together with the header.
    const ImVec2 origin(ImGui::GetCursorScreenPos().x + margin, ImGui::GetCursorScreenPos().y);
    DrawOutlinedFrame(style, origin, ImVec2(origin.x + available, origin.y + RowHeight), style.frame_fill);
    DrawOutlinedFrame(style, origin, ImVec2(origin.x + available * ratio, origin.y + RowHeight), bar_color);

    int32_t x = 0;
    for (int32_t d = 0; d < shown; ++d)
    {
        const ColumnSpec& column = table.columns[d];
        ImGui::SetCursorPos(ImVec2(static_cast<float>(x) + margin, static_cast<float>(y)));
        if (d != 1 || show_name)
        {
            const std::string& text = row.at(d);
            DrawShadowedCellText(ImGui::GetCursorScreenPos(), static_cast<float>(column.width), static_cast<float>(RowHeight),
                                 text.data(), text.data() + text.size(), ImVec2(column.align[0], column.align[1]), style.text);
        }
        x += column.width;  // also past a hidden name, so the later columns keep their places
    }
}

// [SECTION] Rows drawn afresh, the reference for the cached rows below

void DrawRowsAfresh(MeterTableData& table, int32_t shown, int32_t available, float margin)
{
    const int32_t top = static_cast<int32_t>(ImGui::GetCursorPosY());
    const ImRect& clip = ImGui::GetCurrentWindowRead()->ClipRect;
    const RowStyle style = CurrentRowStyle();
    const bool plain_decimals = DecimalPointIsDot();
    for (size_t k = 0; k < table.rows.size(); ++k)
    {
        // Inside the loop on purpose: a table without rows keeps its maximum of 0.
        if (table.maximum == 0.0f)
            table.maximum = 1.0f;
        const int32_t y = top + RowHeight * static_cast<int32_t>(k);
        ImGui::SetCursorPos(ImVec2(0.0f, static_cast<float>(y)));
        // A row wholly above or below the visible part of the window would be clipped away.
        const float screen_y = ImGui::GetCursorScreenPos().y;
        if (screen_y < clip.Max.y && screen_y + RowHeight + 1 > clip.Min.y)
            DrawRow(table, table.rows[k], style, shown, available, margin, y, plain_decimals);
        ImGui::NewLine();
        ImGui::SetCursorPos(ImVec2(0.0f, static_cast<float>(y + RowHeight)));
    }
}

// [SECTION] Cached rows

// Where a row's cells go, as DrawRow's cursor moves place them, and where those moves leave the cursor.
struct CellPlaces
{
    ImVec2  base;        // window position minus scroll: the screen point of cursor position (0, 0)
    int32_t widest_x;    // the rightmost cell's x, which the cursor moves reach
    int32_t last_x;      // the last shown cell's x, where they leave the cursor
};

CellPlaces CurrentCellPlaces(const MeterTableData& table, int32_t shown)
{
    const ImVec2 pos = ImGui::GetWindowPos();
    CellPlaces places{ ImVec2(pos.x - ImGui::GetScrollX(), pos.y - ImGui::GetScrollY()), 0, 0 };
    int32_t x = 0;
    for (int32_t d = 0; d < shown; ++d)
    {
        places.widest_x = d == 0 ? x : std::max(places.widest_x, x);
        places.last_x = x;
        x += table.columns[d].width;
    }
    return places;
}

// The cursor moves of DrawRow's cells, without the cells: the window's extent and the next line
// follow them.
void MoveCursorPastCells(const CellPlaces& places, int32_t shown, float margin, int32_t y)
{
    if (shown == 0)
        return;
    ImGui::SetCursorPos(ImVec2(static_cast<float>(places.widest_x) + margin, static_cast<float>(y)));
    if (places.last_x != places.widest_x)
        ImGui::SetCursorPos(ImVec2(static_cast<float>(places.last_x) + margin, static_cast<float>(y)));
}

// DrawRow from the cache: the same vertices, with no lookups, parsing or measuring, and the cells
// placed from the window's origin.
void DrawCachedRow(const MeterTableData& table, RowCache& cache, size_t k, const RowStyle& style,
                   const CellPlaces& places, int32_t shown, int32_t available, float margin, int32_t y, bool plain_decimals)
{
    if (!cache.row_values[k].measured)
        MeasureRow(cache, table, k, plain_decimals);
    const CachedRow& values = cache.row_values[k];
    const ImVec2 origin(ImGui::GetCursorScreenPos().x + margin, ImGui::GetCursorScreenPos().y);
    DrawOutlinedFrame(style, origin, ImVec2(origin.x + available, origin.y + RowHeight), style.frame_fill);
    DrawOutlinedFrame(style, origin, ImVec2(origin.x + available * values.ratio, origin.y + RowHeight), values.bar_color);

    const MeasuredCellText* cells = cache.cells.data() + k * static_cast<size_t>(shown);
    const MeterRow& row = cache.rows[k];
    int32_t x = 0;
    for (int32_t d = 0; d < shown; ++d)
    {
        const ColumnSpec& column = table.columns[d];
        const ImVec2 local(static_cast<float>(x) + margin, static_cast<float>(y));
        DrawMeasuredCellText(ImVec2(places.base.x + local.x, places.base.y + local.y), static_cast<float>(column.width),
                             static_cast<float>(RowHeight), row[d].data(), cells[d], ImVec2(column.align[0], column.align[1]),
                             style.text);
        x += column.width;
    }
    MoveCursorPastCells(places, shown, margin, y);
}

// What the rows' drawing reads besides the cached table and their place (see RowsPlace): the
// widths, the style, the font and atlas, and the draw list's state.
void DrawKey(std::vector<uint32_t>& key, const MeterTableData& table, const RowStyle& style, int32_t shown, int32_t available,
             float margin, int32_t top)
{
    key.clear();
    const float values[] = { margin, style.rounding };
    for (float value : values)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        key.push_back(bits);
    }
    const uint32_t numbers[] = { static_cast<uint32_t>(top), static_cast<uint32_t>(available), style.frame_fill, style.border_shadow,
                                 style.border, style.text.shadow, style.text.text };
    key.insert(key.end(), std::begin(numbers), std::end(numbers));
    for (int32_t d = 0; d < shown; ++d)
        key.push_back(static_cast<uint32_t>(table.columns[d].width));
    AppendFontKey(key);
    AppendDrawListKey(key, style.draw_list);
}

bool RowsAreCacheable(const MeterTableData& table, int32_t cells_read)
{
    if (!RowCachingEnabled() || GImGui->LogEnabled)
        return false;
    for (const MeterRow& row : table.rows)
        if (static_cast<int32_t>(row.size()) < cells_read)
            return false;  // drawn afresh, which fails at the same row as always
    return true;
}

void DrawRows(MeterTableData& table, int32_t shown, int32_t available, float margin)
{
    const int32_t cells_read = CellsRead(table, shown);
    if (!RowsAreCacheable(table, cells_read))
    {
        DrawRowsAfresh(table, shown, available, margin);
        return;
    }
    const int32_t top = static_cast<int32_t>(ImGui::GetCursorPosY());
    const ImRect& clip = ImGui::GetCurrentWindowRead()->ClipRect;
    const RowStyle style = CurrentRowStyle();
    const bool plain_decimals = DecimalPointIsDot();
    if (!table.rows.empty() && table.maximum == 0.0f)
        table.maximum = 1.0f;

    RowCache& cache = CurrentRowCache();
    static std::vector<uint32_t> table_key, draw_key;
    const CellPlaces places = CurrentCellPlaces(table, shown);
    bool fresh = !CacheHoldsRows(cache, table, cells_read) || cache.shown != shown;
    if (!fresh)
    {
        TableKey(table_key, cache, table, shown, plain_decimals);
        fresh = table_key != cache.table_key;
    }
    if (fresh)
        RebuildRowCache(cache, table, shown, cells_read, plain_decimals);
    DrawKey(draw_key, table, style, shown, available, margin, top);
    // With 16-bit indices a draw list that fills up starts a new command part-way through the rows;
    // a replay, appended in one piece, would start it before them, so those frames are drawn.
    ImDrawList* draw_list = style.draw_list;
    const bool fits = sizeof(ImDrawIdx) > 2 || draw_list->_VtxCurrentIdx + cache.vertices.size() < (1u << 16);
    const RowsPlace place{ places.base, ImVec4(clip.Min.x, clip.Min.y, clip.Max.x, clip.Max.y), DrawListClipRect(draw_list) };
    ImVec2 shift(0.0f, 0.0f);
    bool replay = cache.recorded && fits && draw_key == cache.draw_key;
    if (replay && std::memcmp(&place, &cache.place, sizeof(place)) != 0)
    {
        // Glyphs beyond the clip rectangle and pens past a cut text are computed but not kept.
        replay = RowsMovedByWholePixels(cache, place, ImGui::GetFontSize() + 2.0f, shift);
        cache.moved_replays += replay ? 1 : 0;
    }

    const int vertices_before = draw_list->VtxBuffer.Size, indices_before = draw_list->IdxBuffer.Size;
    const int commands_before = draw_list->CmdBuffer.Size;
    const unsigned int base_before = draw_list->_VtxCurrentIdx;
    for (size_t k = 0; k < table.rows.size(); ++k)
    {
        const int32_t y = top + RowHeight * static_cast<int32_t>(k);
        ImGui::SetCursorPos(ImVec2(0.0f, static_cast<float>(y)));
        const float screen_y = ImGui::GetCursorScreenPos().y;
        if (screen_y < clip.Max.y && screen_y + RowHeight + 1 > clip.Min.y)
        {
            if (replay)
                MoveCursorPastCells(places, shown, margin, y);
            else
                DrawCachedRow(table, cache, k, style, places, shown, available, margin, y, plain_decimals);
        }
        ImGui::NewLine();
        ImGui::SetCursorPos(ImVec2(0.0f, static_cast<float>(y + RowHeight)));
    }
    if (replay)
    {
        ++cache.replays;
        ReplayRows(cache, draw_list, shift);
        return;
    }

    UpdateTableKey(cache, table, plain_decimals);

    // Recorded on the next frame that draws the same table, not on the one that measured it: a new
    // table's frame then copies nothing, and a table shown for one frame only is never copied.
    // Recorded only when the rows went into the one draw command they began
    // in, and when drawing them (from 1.92 glyphs baked on the way, which can grow the atlas)
    // changed nothing they read.
    cache.recorded = false;
    if (fresh)
        return;
    const unsigned int vertex_count = static_cast<unsigned int>(draw_list->VtxBuffer.Size - vertices_before);
    if (draw_list->CmdBuffer.Size != commands_before || draw_list->_VtxCurrentIdx - base_before != vertex_count)
        return;
    cache.draw_key.swap(draw_key);
    DrawKey(draw_key, table, style, shown, available, margin, top);
    const ImVec4 list_clip = DrawListClipRect(draw_list);
    if (draw_key != cache.draw_key || std::memcmp(&place.list_clip, &list_clip, sizeof(list_clip)) != 0)
        return;
    cache.vertices.resize(vertex_count);
    CopyBytes(cache.vertices.data(), draw_list->VtxBuffer.Data + vertices_before, sizeof(ImDrawVert) * vertex_count);
    cache.indices.resize(static_cast<size_t>(draw_list->IdxBuffer.Size - indices_before));
    CopyBytes(cache.indices.data(), draw_list->IdxBuffer.Data + indices_before, sizeof(ImDrawIdx) * cache.indices.size());
    cache.block_base = base_before;
    cache.place = place;
    cache.extent_known = false;
    cache.recorded = true;
}
} // namespace

void DrawMeterTable(MeterTableData& table)
{
    const float margin = ImGui::GetStyle().ItemInnerSpacing.x;
    const int32_t available = static_cast<int32_t>(ImGui::GetWindowSize().x - 2.0f * margin);
    const int32_t shown = ShownColumnCount(table);

    AllocateColumnWidths(table, shown, available);
    DrawHeader(table, shown);
    DrawRows(table, shown, available, margin);
    ImGui::Separator();
}
