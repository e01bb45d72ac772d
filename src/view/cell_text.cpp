// Cell texts of the meter rows. The text is measured once and placed as Dear ImGui's clipped-text
// drawing places it; shadow and text then go to the window's draw list through its public text
// call, so no style colour is pushed per cell. Runs on the host's thread.
#include "view/cell_text.h"

#include "imgui_compat/drawing.h"
#include "view/drawn_text_end.h"

#include <imgui_internal.h>

#include <cstdint>
#include <cstring>

namespace
{
bool     ShadowCopies = true;
uint64_t ShadowCopyCount = 0;

// Where a text goes in its box: aligned but never left of or above the box's corner, and clipped
// to the box only when it reaches the box's right or bottom edge.
struct PlacedText
{
    ImVec2 pos;
    ImVec2 offset;  // what the alignment adds to the box's corner, before the corner wins
    ImVec4 fine_clip;
    bool   clipped;
};

PlacedText PlaceTextInBox(const ImVec2& box_min, const ImVec2& box_max, const ImVec2& size, const ImVec2& align)
{
    PlacedText placed{ box_min, ImVec2(0.0f, 0.0f), ImVec4(box_min.x, box_min.y, box_max.x, box_max.y), false };
    placed.clipped = (box_min.x + size.x >= box_max.x) || (box_min.y + size.y >= box_max.y);
    if (align.x > 0.0f)
    {
        placed.offset.x = (box_max.x - box_min.x - size.x) * align.x;
        placed.pos.x = ImMax(box_min.x, box_min.x + placed.offset.x);
    }
    if (align.y > 0.0f)
    {
        placed.offset.y = (box_max.y - box_min.y - size.y) * align.y;
        placed.pos.y = ImMax(box_min.y, box_min.y + placed.offset.y);
    }
    return placed;
}

void AddPlacedText(ImDrawList* draw_list, const PlacedText& placed, const char* begin, const char* end, ImU32 color)
{
    draw_list->AddText(nullptr, 0.0f, placed.pos, color, begin, end, 0.0f, placed.clipped ? &placed.fine_clip : nullptr);
}

// Multiples of 1/16 below 2^17 add and subtract without rounding: every coordinate the shadow's
// layout computes from them is then the text's plus one, exactly. Otherwise the move must keep
// every coordinate in its power of two (see WholePixelMovesAreExact).
bool OnSixteenths(float value)
{
    const float sixteenths = value * 16.0f;
    return sixteenths > -2097152.0f && sixteenths < 2097152.0f && sixteenths == static_cast<float>(static_cast<int>(sixteenths));
}

// Whether the text's quads are the shadow's (placed at shadow.pos) moved by (-1, -1): the move is
// exact for the boxes, the pens and the quads of both, and the quads and lines of both lie inside
// the draw list's clip rectangle, so that it culls or cuts nothing of either (a fine clip
// rectangle is the box, which moves with the text). Positions of 0 and more also keep the pen's
// truncation to whole pixels in step.
bool TextIsMovedShadow(const ImDrawList* draw_list, const ImVec2& p, float width, float height, const PlacedText& shadow,
                       const MeasuredCellText& text)
{
    const bool on_grid = text.ink.on_grid && OnSixteenths(p.x) && OnSixteenths(p.y) && OnSixteenths(width) &&
                         OnSixteenths(height) && OnSixteenths(shadow.offset.x) && OnSixteenths(shadow.offset.y);
    // The pen starts up to a pixel left of and above the position; off the grid the ink, summed
    // from zero, rounds a little differently than from the position.
    const float slack = on_grid ? 0.0f : 0.125f;
    const ImVec2 ink_min(shadow.pos.x - 2.0f + text.ink.min.x - slack, shadow.pos.y - 2.0f + text.ink.min.y - slack);
    const ImVec2 ink_max(shadow.pos.x + text.ink.max.x + slack, shadow.pos.y + text.ink.max.y + slack);
    const ImVec4 clip = TextClipRect(draw_list);
    if (shadow.pos.x < 1.0f || shadow.pos.y < 1.0f || ink_min.x < clip.x || ink_min.y < clip.y || ink_max.x > clip.z ||
        ink_max.y > clip.w)
        return false;
    if (on_grid)
        return true;
    const float low_x = ImMin(ImMin(p.x, p.x + width), ink_min.x);
    const float low_y = ImMin(ImMin(p.y, p.y + height), ink_min.y);
    const float high_x = ImMax(ImMax(p.x + 1.0f, p.x + width + 1.0f), ImMax(ink_max.x, shadow.pos.x + text.size.x));
    const float high_y = ImMax(ImMax(p.y + 1.0f, p.y + height + 1.0f), ImMax(ink_max.y, shadow.pos.y + text.size.y));
    return WholePixelMovesAreExact(low_x, high_x) && WholePixelMovesAreExact(low_y, high_y);
}
} // namespace

CellTextColors CurrentCellTextColors()
{
    return { ImGui::ColorConvertFloat4ToU32(ImVec4(0.0f, 0.0f, 0.0f, ImGui::GetStyle().Alpha)), ImGui::GetColorU32(ImGuiCol_Text) };
}

MeasuredCellText MeasureCellText(const char* begin, const char* end)
{
    end = DrawnTextEnd(begin, end);
    const char* display_end = ImGui::FindRenderedTextEnd(begin, end);
    if (display_end == begin)
        return { begin, ImVec2(0.0f, 0.0f), TextInk() };
    const ImVec2 size = ImGui::CalcTextSize(begin, display_end, false);
    return { display_end, size, MeasureTextInk(display_end, size) };
}

void DrawMeasuredCellText(const ImVec2& p, float width, float height, const char* begin, const MeasuredCellText& text,
                          const ImVec2& align, const CellTextColors& colors)
{
    if (text.display_end == begin)
        return;
    ImDrawList* draw_list = GImGui->CurrentWindow->DrawList;
    const PlacedText shadow = PlaceTextInBox(ImVec2(p.x + 1, p.y + 1), ImVec2(p.x + width + 1, p.y + height + 1), text.size, align);
    const TextDrawMark mark = MarkTextDraw(draw_list);
    AddPlacedText(draw_list, shadow, begin, text.display_end, colors.shadow);
    if (ShadowCopies && TextIsMovedShadow(draw_list, p, width, height, shadow, text) &&
        AppendMovedTextCopy(draw_list, mark, static_cast<int>(text.display_end - begin), ImVec2(-1.0f, -1.0f), colors.shadow, colors.text))
    {
        ++ShadowCopyCount;
        return;
    }
    AddPlacedText(draw_list, PlaceTextInBox(p, ImVec2(p.x + width, p.y + height), text.size, align), begin, text.display_end, colors.text);
}

void DrawShadowedCellText(const ImVec2& p, float width, float height, const char* begin, const char* end,
                          const ImVec2& align, const CellTextColors& colors)
{
    if (GImGui->LogEnabled)  // the library's own call also copies the text into the log
    {
        end = DrawnTextEnd(begin, end);
        if (ImGui::FindRenderedTextEnd(begin, end) == begin)
            return;
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
        RenderTextClippedInBox(ImVec2(p.x + 1, p.y + 1), ImVec2(p.x + width + 1, p.y + height + 1), begin, end, align);
        ImGui::PopStyleColor(1);
        RenderTextClippedInBox(p, ImVec2(p.x + width, p.y + height), begin, end, align);
        return;
    }
    DrawMeasuredCellText(p, width, height, begin, MeasureCellText(begin, end), align, colors);
}

void SetShadowCopies(bool enabled)
{
    ShadowCopies = enabled;
}

uint64_t ShadowCopiesMade()
{
    return ShadowCopyCount;
}

bool WholePixelMovesAreExact(float low, float high)
{
    uint32_t low_bits, high_bits;
    std::memcpy(&low_bits, &low, sizeof(low_bits));
    std::memcpy(&high_bits, &high, sizeof(high_bits));
    return low >= 1.0f && high < 4194304.0f && (low_bits >> 23) == (high_bits >> 23);
}
