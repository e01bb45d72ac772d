// A Dear ImGui context for in-process tests: a display of the given size, no ini file, and the
// default font atlas built, as a host has it once its first frame can begin.
#pragma once

struct ImGuiContext;

ImGuiContext* CreateHeadlessContext(float width, float height);
// Shuts the context down and destroys it, as the release needs.
void DestroyHeadlessContext(ImGuiContext* context);
// Render, then the frame's texture requests answered as a host's renderer would.
void RenderHeadlessFrame();
