// Cell texts of the meter rows. The text is measured once and placed as Dear ImGui's clipped-text
// drawing places it; shadow and text then go to the window's draw list through its public text
// call, so no style colour is pushed per cell. Runs on the host's thread.
#include "view/cell_text.h"

#include "imgui_compat/drawing.h"
#include "view/drawn_text_end.h"

#include <imgui_internal.h>

TextInBox PlaceTextInBox(const ImVec2& box_min, const ImVec2& box_max, const ImVec2& size, const ImVec2& align)
{
    ImVec2 pos = box_min;
    const bool clipped = (box_min.x + size.x >= box_max.x) || (box_min.y + size.y >= box_max.y);
    if (align.x > 0.0f)
        pos.x = ImMax(box_min.x, box_min.x + (box_max.x - box_min.x - size.x) * align.x);
    if (align.y > 0.0f)
        pos.y = ImMax(box_min.y, box_min.y + (box_max.y - box_min.y - size.y) * align.y);
    return { pos, clipped };
}

namespace
{
void AddTextInBox(ImDrawList* draw_list, const ImVec2& box_min, const ImVec2& box_max, const char* begin,
                  const char* end, const ImVec2& size, const ImVec2& align, ImU32 color)
{
    const TextInBox place = PlaceTextInBox(box_min, box_max, size, align);
    const ImVec4 clip(box_min.x, box_min.y, box_max.x, box_max.y);
    draw_list->AddText(nullptr, 0.0f, place.pos, color, begin, end, 0.0f, place.clipped ? &clip : nullptr);
}
}  // namespace

MeasuredCellText MeasureCellText(const char* begin, const char* end)
{
    end = DrawnTextEnd(begin, end);
    const char* display_end = ImGui::FindRenderedTextEnd(begin, end);
    if (display_end == begin)
        return { 0, ImVec2(0.0f, 0.0f) };
    return { static_cast<int32_t>(display_end - begin), ImGui::CalcTextSize(begin, display_end, false) };
}

void DrawCellText(const ImVec2& p, float width, float height, const char* begin, const MeasuredCellText& text,
                  const ImVec2& align, const CellTextColors& colors)
{
    if (text.length == 0)
        return;
    const char* end = begin + text.length;
    if (GImGui->LogEnabled)  // the library's own call also copies the text into the log
    {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
        RenderTextClippedInBox(ImVec2(p.x + 1, p.y + 1), ImVec2(p.x + width + 1, p.y + height + 1), begin, end, align);
        ImGui::PopStyleColor(1);
        RenderTextClippedInBox(p, ImVec2(p.x + width, p.y + height), begin, end, align);
        return;
    }
    ImDrawList* draw_list = GImGui->CurrentWindow->DrawList;
    AddTextInBox(draw_list, ImVec2(p.x + 1, p.y + 1), ImVec2(p.x + width + 1, p.y + height + 1), begin, end, text.size,
                 align, colors.shadow);
    AddTextInBox(draw_list, p, ImVec2(p.x + width, p.y + height), begin, end, text.size, align, colors.text);
}
