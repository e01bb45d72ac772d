// The description of the Dear ImGui build, for the module's messages and for tests.
#include "imgui_compat/imgui_version.h"

#include <cstdio>

const char* ImGuiBuildDescription()
{
    static char text[160];
    if (text[0] == '\0')
        std::snprintf(text, sizeof(text), "%s%s, ImWchar %d-bit, ImDrawIdx %d-bit", IMGUI_VERSION,
                      QUMO_IMGUI_DOCKING ? " (docking)" : "", static_cast<int>(sizeof(ImWchar) * 8),
                      static_cast<int>(sizeof(ImDrawIdx) * 8));
    return text;
}
