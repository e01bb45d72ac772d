// Headless Dear ImGui contexts for in-process tests.
#include "support/headless_context.h"

#include "harness_compat/context_setup.h"

#include <imgui.h>

// Sets up, renders and tears down an ImGui context through the host helpers, which tests call in
// that order.
ImGuiContext* CreateHeadlessContext(float width, float height)
{
    ImGuiContext* context = HostCreateImGuiContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    // A null name keeps ImGui from loading or saving window state on disk.
    io.IniFilename = nullptr;
    HostBuildFontAtlas();
    return context;
}

void DestroyHeadlessContext(ImGuiContext* context)
{
    HostDestroyImGuiContext(context);
}

void RenderHeadlessFrame()
{
    ImGui::Render();
    HostAnswerTextureRequests();
}
