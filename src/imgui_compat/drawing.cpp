// Drawing calls for each Dear ImGui release (see drawing.h).
#include "imgui_compat/drawing.h"

#include "imgui_compat/imgui_features.h"

#include <imgui_internal.h>

void AddRectOutline(ImDrawList* draw_list, const ImVec2& p_min, const ImVec2& p_max, ImU32 color, float rounding)
{
    // The corner argument meant "which corners" before 1.82 (0 rounded none); since then 0 rounds
    // all of them. From 1.92.8 the thickness comes before the flags.
#if QUMO_IMGUI_HAS_ADD_RECT_THICKNESS_FIRST
    draw_list->AddRect(p_min, p_max, color, rounding, 1.0f, ImDrawFlags_None);
#elif QUMO_IMGUI_HAS_DRAW_FLAGS
    draw_list->AddRect(p_min, p_max, color, rounding, ImDrawFlags_None, 1.0f);
#elif QUMO_IMGUI_HAS_DRAW_CORNER_FLAGS
    draw_list->AddRect(p_min, p_max, color, rounding, ImDrawCornerFlags_All, 1.0f);
#else
    draw_list->AddRect(p_min, p_max, color, rounding, ~0, 1.0f);
#endif
}

void RenderTextClippedInBox(const ImVec2& pos_min, const ImVec2& pos_max, const char* text, const char* text_end,
                            const ImVec2& align)
{
#if QUMO_IMGUI_HAS_VEC2_ALIGN
    ImGui::RenderTextClipped(pos_min, pos_max, text, text_end, nullptr, align);
#else
    ImGuiAlign flags = align.x >= 1.0f ? ImGuiAlign_Right : align.x > 0.0f ? ImGuiAlign_Center : ImGuiAlign_Left;
    flags |= align.y > 0.0f ? ImGuiAlign_VCenter : ImGuiAlign_Top;
    ImGui::RenderTextClipped(pos_min, pos_max, text, text_end, nullptr, flags);
#endif
}
