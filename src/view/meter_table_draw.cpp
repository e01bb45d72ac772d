// The meter table: width allocation, a legacy-columns header with the Name toggle, and rows of
// outlined bars with shadowed cell texts. Runs on the host's thread inside ModRender, with
// TableLock held by the caller.
#include "view/meter_table_draw.h"

#include "imgui_compat/drawing.h"
#include "imgui_compat/legacy_columns.h"
#include "module/module_state.h"
#include "settings/color_map.h"
#include "view/cell_text.h"
#include "view/cell_number.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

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

// Black unless the job has a colour; the name's own colour wins over the job's.
ImVec4 RowColor(const MeterRow& row)
{
    ImVec4 color(0.0f, 0.0f, 0.0f, 1.0f);
    const auto job = ColorMap.find(row.at(0));
    if (job != ColorMap.end())
        color = job->second;
    const auto name = ColorMap.find(row.at(1));
    if (name != ColorMap.end())
        color = name->second;
    color.w = static_cast<float>(opacity) / 100.0f;
    return color;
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
    const ImU32 bar_color = ImGui::GetColorU32(RowColor(row));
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

void DrawRows(MeterTableData& table, int32_t shown, int32_t available, float margin)
{
    const int32_t top = static_cast<int32_t>(ImGui::GetCursorPosY());
    const ImRect& clip = ImGui::GetCurrentWindowRead()->ClipRect;
    const RowStyle style = CurrentRowStyle();
    const bool plain_decimals = DecimalPointIsDot();
    for (size_t k = 0; k < table.rows.size(); ++k)
    {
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
