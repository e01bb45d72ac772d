// The meter table: width allocation, a legacy-columns header with the Name toggle, and rows of
// outlined bars with shadowed cell texts: the rows in view drawn from what the row cache measured
// of them, or taken again in place while unchanged, or drawn with the cells a width change does
// not move kept in place (see row_cache.h). Runs on the host's thread inside ModRender, with
// TableLock held by the caller.
#include "view/meter_table_draw.h"

#include "imgui_compat/drawing.h"
#include "imgui_compat/legacy_columns.h"
#include "state/module_state.h"
#include "table/cell_number.h"
#include "view/cell_text.h"
#include "view/row_cache.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace
{
constexpr int32_t RowHeight = 20;
RowCache Cache;
std::vector<float> HeaderOffsets;  // kept, so that a frame allocates nothing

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
    std::vector<float>& offsets = HeaderOffsets;
    offsets.resize(static_cast<size_t>(count));
    int32_t x = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        offsets[i] = static_cast<float>(x);
        if (i < shown)
            x += table.columns[i].width;
    }
    BeginFixedColumns("mixed", count, offsets.data());
    for (int32_t i = 0; i < shown; ++i)
    {
        if (i == NameColumn)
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

// The cursor's y of row k, and where it is on the screen: the rows' vertical place, as moving the
// cursor there gives it.
int32_t RowY(const RowsFrame& frame, size_t k)
{
    return frame.top + RowHeight * static_cast<int32_t>(k);
}

float RowScreenY(const RowsFrame& frame, size_t k)
{
    return frame.base.y + static_cast<float>(RowY(frame, k));
}

// The first of rows [begin, end) for which `after` holds, where it holds for a tail of them.
template <typename Predicate>
size_t FirstRowWhere(size_t begin, size_t end, Predicate after)
{
    while (begin < end)
    {
        const size_t middle = begin + (end - begin) / 2;
        if (after(middle))
            end = middle;
        else
            begin = middle + 1;
    }
    return begin;
}

// Where moving the cursor to each of the first `cells` cells of a row in turn leaves it (the
// last's x) and how far it reaches (the rightmost's x).
void CellCursorPlaces(const MeterTableData& table, int32_t cells, int32_t& widest_x, int32_t& last_x)
{
    int32_t x = 0;
    widest_x = last_x = 0;
    for (int32_t d = 0; d < cells; ++d)
    {
        widest_x = d == 0 ? x : std::max(widest_x, x);
        last_x = x;
        x += table.columns[d].width;
    }
}

RowsFrame CurrentRowsFrame(const MeterTableData& table, int32_t shown, int32_t available, float margin)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImRect& clip = ImGui::GetCurrentWindowRead()->ClipRect;
    const ImVec2 pos = ImGui::GetWindowPos();
    RowsFrame frame{ ImGui::GetWindowDrawList(),
                     style.FrameRounding,
                     ImGui::GetColorU32(ImVec4(0.5f, 0.5f, 0.5f, 0.0f)),
                     ImGui::GetColorU32(ImGuiCol_BorderShadow),
                     ImGui::GetColorU32(ImGuiCol_Border),
                     { ImGui::ColorConvertFloat4ToU32(ImVec4(0.0f, 0.0f, 0.0f, style.Alpha)),
                       ImGui::GetColorU32(ImGuiCol_Text) },
                     margin,
                     available,
                     static_cast<int32_t>(ImGui::GetCursorPosY()),
                     shown,
                     0,
                     0,
                     ImVec2(pos.x - ImGui::GetScrollX(), pos.y - ImGui::GetScrollY()),
                     ImVec4(clip.Min.x, clip.Min.y, clip.Max.x, clip.Max.y),
                     0,
                     0 };
    CellCursorPlaces(table, shown, frame.widest_x, frame.last_x);
    // A row wholly above or below the visible part of the window would be clipped away.
    const size_t count = table.rows.size();
    frame.first = FirstRowWhere(0, count, [&](size_t k) { return RowScreenY(frame, k) + RowHeight + 1 > clip.Min.y; });
    frame.end = FirstRowWhere(frame.first, count, [&](size_t k) { return !(RowScreenY(frame, k) < clip.Max.y); });
    return frame;
}

// A filled frame with its one-pixel outline, first shifted by one pixel in the border-shadow
// colour, then in place in the border colour, as ImGui::RenderFrame draws it with borders on. The
// row frames are seen only by their outlines, so they get them whatever the host's frame border.
void DrawOutlinedFrame(const RowsFrame& frame, ImVec2 p_min, ImVec2 p_max, ImU32 fill)
{
    frame.draw_list->AddRectFilled(p_min, p_max, fill, frame.rounding);
    AddRectOutline(frame.draw_list, ImVec2(p_min.x + 1.0f, p_min.y + 1.0f), ImVec2(p_max.x + 1.0f, p_max.y + 1.0f),
                   frame.border_shadow, frame.rounding);
    AddRectOutline(frame.draw_list, p_min, p_max, frame.border, frame.rounding);
}

// Row k: the outlined transparent frame, the bar, and its first `cell_count` shown cells, each in
// its column's box from the row's left margin. With the row cache, a cell that would come out as
// it lies from the last frame is taken in place.
void DrawRow(const MeterTableData& table, const RowsFrame& frame, size_t k, const MeterRow& texts,
             const RowValues& values, const MeasuredCellText* cells, int32_t cell_count, RowCache* cache)
{
    const float y = static_cast<float>(RowY(frame, k));
    const ImVec2 origin(frame.base.x + frame.margin, frame.base.y + y);
    DrawOutlinedFrame(frame, origin, ImVec2(origin.x + frame.available, origin.y + RowHeight), frame.frame_fill);
    DrawOutlinedFrame(frame, origin, ImVec2(origin.x + frame.available * values.ratio, origin.y + RowHeight),
                      values.bar_color);
    int32_t x = 0;
    for (int32_t d = 0; d < cell_count; ++d)
    {
        const ColumnSpec& column = table.columns[d];
        const ImVec2 p(frame.base.x + (static_cast<float>(x) + frame.margin), frame.base.y + y);
        const float width = static_cast<float>(column.width), height = static_cast<float>(RowHeight);
        const ImVec2 align(column.align[0], column.align[1]);
        x += column.width;  // also past a hidden name, so the later columns keep their places
        if (cache && cache->KeepCell(k, d, frame.draw_list, p, width, height, align))
            continue;
        DrawCellText(p, width, height, texts[d].data(), cells[d], align, frame.text);
        if (cache)
            cache->CellDrawn(k, d, frame.draw_list);
    }
}

// [SECTION] The window's extent: the cursor moves of drawing the rows one by one

// Those moves, as the cursor to the rightmost cell, then to the last where that is another.
void MoveCursorPastCells(const RowsFrame& frame, int32_t cells, int32_t widest_x, int32_t last_x, int32_t y)
{
    if (cells <= 0)
        return;
    ImGui::SetCursorPos(ImVec2(static_cast<float>(widest_x) + frame.margin, static_cast<float>(y)));
    if (last_x != widest_x)
        ImGui::SetCursorPos(ImVec2(static_cast<float>(last_x) + frame.margin, static_cast<float>(y)));
}

// The cursor as drawing rows [0, count) one by one leaves it, and the window's extent: each row
// moves the cursor to its start, across its cells when in view, to a new line and to the next
// row's start. Rows out of view differ only in their y, so the first and last of a run of them
// give what the whole run does: the cursor is advanced over the rest in one step, as Dear ImGui's
// list clipper does, and rows out of view cost nothing each.
void MoveCursorOverRows(const RowsFrame& frame, size_t in_view_end, size_t count)
{
    const auto row = [&](size_t k, bool in_view) {
        const int32_t y = RowY(frame, k);
        ImGui::SetCursorPos(ImVec2(0.0f, static_cast<float>(y)));
        if (in_view)
            MoveCursorPastCells(frame, frame.shown, frame.widest_x, frame.last_x, y);
        ImGui::NewLine();
        ImGui::SetCursorPos(ImVec2(0.0f, static_cast<float>(y + RowHeight)));
    };
    const size_t first = std::min(frame.first, count);
    if (first > 0)
        row(0, false);
    if (first > 1)
        row(first - 1, false);
    for (size_t k = first; k < in_view_end; ++k)
        row(k, true);
    if (in_view_end < count)
        row(in_view_end, false);
    if (in_view_end + 1 < count)
        row(count - 1, false);
}

// [SECTION] Rows

// Rows in view drawn from what is measured of them here, up to row `failing`, which lacks a cell
// a frame reads: drawn as far as its cells go, where reading the next fails.
[[noreturn]] void DrawRowsUpToAFailingRow(const MeterTableData& table, const RowsFrame& frame, size_t failing)
{
    const bool plain_decimals = DecimalPointIsDot();
    std::vector<MeasuredCellText> cells(static_cast<size_t>(frame.shown));
    for (size_t k = frame.first; k < failing; ++k)
    {
        const MeterRow& row = table.rows[k];
        const RowValues values = MeasureRowValues(table, row, plain_decimals);
        for (int32_t d = 0; d < frame.shown; ++d)
            cells[d] = MeasureRowCell(row, d);
        DrawRow(table, frame, k, row, values, cells.data(), frame.shown, nullptr);
    }
    MoveCursorOverRows(frame, failing, failing);
    const MeterRow& row = table.rows[failing];
    const int32_t y = RowY(frame, failing);
    ImGui::SetCursorPos(ImVec2(0.0f, static_cast<float>(y)));
    const RowValues values = MeasureRowValues(table, row, plain_decimals);  // fails without the value, job or name
    const int32_t present = static_cast<int32_t>(row.size());
    for (int32_t d = 0; d < present; ++d)
        cells[d] = MeasureRowCell(row, d);
    DrawRow(table, frame, failing, row, values, cells.data(), present, nullptr);
    int32_t widest_x, last_x;
    CellCursorPlaces(table, present + 1, widest_x, last_x);
    MoveCursorPastCells(frame, present + 1, widest_x, last_x, y);
    row.at(static_cast<size_t>(present));  // throws std::out_of_range
    throw std::out_of_range("row");        // not reached
}

void DrawRows(MeterTableData& table, int32_t shown, int32_t available, float margin)
{
    // A table without rows keeps its maximum of 0.
    if (!table.rows.empty() && table.maximum == 0.0f)
        table.maximum = 1.0f;
    const RowsFrame frame = CurrentRowsFrame(table, shown, available, margin);
    const int32_t cells_read = CellsRead(table, shown);
    for (size_t k = frame.first; k < frame.end; ++k)
        if (static_cast<int32_t>(table.rows[k].size()) < cells_read)
            DrawRowsUpToAFailingRow(table, frame, k);

    if (Cache.Prepare(table, frame))
        Cache.TakeRowsInPlace(frame.draw_list);
    else
    {
        for (size_t k = frame.first; k < frame.end; ++k)
            DrawRow(table, frame, k, Cache.Texts(k), Cache.Values(k), Cache.Cells(k), shown, &Cache);
        Cache.Record(table, frame);
    }
    MoveCursorOverRows(frame, frame.end, table.rows.size());
}
}  // namespace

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

void ReleaseMeterTableCache()
{
    Cache = RowCache();
}
