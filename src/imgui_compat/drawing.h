// Drawing calls whose signatures differ between Dear ImGui releases. Runs on the host's thread.
#pragma once

#include <imgui.h>

// A one-pixel outline of the rectangle, every corner rounded by `rounding`.
void AddRectOutline(ImDrawList* draw_list, const ImVec2& p_min, const ImVec2& p_max, ImU32 color, float rounding);
