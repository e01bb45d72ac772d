// The description of the Dear ImGui build, for the module's messages and for tests.
#include "imgui_compat/imgui_version.h"

#include <cstdio>

// qumo.dll's version resource names the build with what CMake read from the headers
// (cmake/imgui_description.cmake); a header it read wrongly stops the build here.
namespace
{
constexpr bool SameText(const char* a, const char* b)
{
    return *a == *b && (*a == '\0' || SameText(a + 1, b + 1));
}
}  // namespace
static_assert(SameText(QUMO_DESCRIBED_IMGUI_RELEASE, IMGUI_VERSION),
              "the version resource names another Dear ImGui release");
static_assert(QUMO_DESCRIBED_IMGUI_DOCKING == QUMO_IMGUI_DOCKING, "the version resource says otherwise about docking");
static_assert(QUMO_DESCRIBED_IMWCHAR_BITS == sizeof(ImWchar) * 8, "the version resource names another ImWchar size");
static_assert(QUMO_DESCRIBED_IMDRAWIDX_BITS == sizeof(ImDrawIdx) * 8,
              "the version resource names another ImDrawIdx size");

const char* ImGuiBuildDescription()
{
    static char text[160];
    if (text[0] == '\0')
        std::snprintf(text, sizeof(text), "%s%s, ImWchar %d-bit, ImDrawIdx %d-bit", IMGUI_VERSION,
                      QUMO_IMGUI_DOCKING ? " (docking)" : "", static_cast<int>(sizeof(ImWchar) * 8),
                      static_cast<int>(sizeof(ImDrawIdx) * 8));
    return text;
}
