// Which Dear ImGui release this build is compiled against, as one number (1.86 is 18600, 1.92.9b
// 19291). The only place that reads the release's own version macros: everything that differs
// between releases goes through src/imgui_compat/ and tests QUMO_IMGUI_VERSION_NUM.
#pragma once

#include <imgui.h>

#if defined(IMGUI_VERSION_NUM)
#define QUMO_IMGUI_VERSION_NUM IMGUI_VERSION_NUM
// Releases before 1.63 have no version number; each is told by the first macro it added to imgui.h.
#elif defined(IMGUI_IMPL_API)
#define QUMO_IMGUI_VERSION_NUM 16200
#elif defined(IMGUI_CHECKVERSION)
#define QUMO_IMGUI_VERSION_NUM 16100
#elif defined(IM_NEW)
#define QUMO_IMGUI_VERSION_NUM 16000
#elif defined(IMGUI_PAYLOAD_TYPE_COLOR_3F)
#define QUMO_IMGUI_VERSION_NUM 15300
#elif defined(IM_FMTARGS)
#define QUMO_IMGUI_VERSION_NUM 15200
#else
#define QUMO_IMGUI_VERSION_NUM 15000  // 1.50 or 1.51, which no macro tells apart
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
