// Headless Dear ImGui contexts for in-process tests.
#include "support/headless_context.h"

#include <imgui.h>

ImGuiContext* CreateHeadlessContext(float width, float height)
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int atlas_width = 0, atlas_height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &atlas_width, &atlas_height);
    return context;
}
