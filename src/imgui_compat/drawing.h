// Drawing calls whose signatures differ between Dear ImGui releases. Runs on the host's thread.
#pragma once

#include <imgui.h>

// A one-pixel outline of the rectangle, every corner rounded by `rounding`.
void AddRectOutline(ImDrawList* draw_list, const ImVec2& p_min, const ImVec2& p_max, ImU32 color, float rounding);

// The library's own clipped text drawing (ImGui::RenderTextClipped, which also logs the text), in
// the box from `pos_min` to `pos_max`, placed by `align` (0 to 1 on each axis). 1.49 places text
// by alignment flags, which give left, centre and right, top and centre.
void RenderTextClippedInBox(const ImVec2& pos_min, const ImVec2& pos_max, const char* text, const char* text_end,
                            const ImVec2& align);
