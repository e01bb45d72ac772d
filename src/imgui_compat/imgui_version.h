// Which Dear ImGui release this build is compiled against, as one number (1.86 is 18600, 1.92.9b
// 19291). The only place that reads the release's own version number: everything that differs
// between releases reads a fact of imgui_features.h, which alone compares QUMO_IMGUI_VERSION_NUM.
#pragma once

#include <imgui.h>
#include <imgui_release_number.h>

#if defined(IMGUI_VERSION_NUM)
#define QUMO_IMGUI_VERSION_NUM IMGUI_VERSION_NUM
#else
// Releases before 1.63 have no version number: the build reads it from imgui.h's IMGUI_VERSION text
// (imgui_release_number.h, made by src/imgui_compat/CMakeLists.txt), since no macro tells 1.50 from
// 1.51, and imgui_version.cpp checks it against the first macro each later release added.
#define QUMO_IMGUI_VERSION_NUM QUMO_IMGUI_HEADER_VERSION_NUM
#endif

// The docking branch of the same release.
#if defined(IMGUI_HAS_DOCK)
#define QUMO_IMGUI_DOCKING 1
#else
#define QUMO_IMGUI_DOCKING 0
#endif

// The release and configuration this build is for, as a player or host author reads it:
// "1.92.9b (docking), ImWchar 16-bit, ImDrawIdx 16-bit".
const char* ImGuiBuildDescription();
