// A Dear ImGui context for in-process tests: a display of the given size, no ini file, and the
// default font atlas built, as a host has it once its first frame can begin.
#pragma once

struct ImGuiContext;

ImGuiContext* CreateHeadlessContext(float width, float height);
