// The module's side of the host context probe: what a mismatch costs (nothing runs) and what it
// tells the player (one line). Runs on the host's thread inside ModInit.
#include "host/host_guard.h"

#include "imgui_compat/host_context_check.h"
#include "imgui_compat/imgui_version.h"
#include "state/module_state.h"

#include <cstdio>

bool CheckHostContext(const ImGuiContext* context)
{
    const char* mismatch = HostContextMismatch(context);
    HostContextFits = mismatch == nullptr;
    if (mismatch)
        std::fprintf(stderr,
                     "QUMO %s is built for Dear ImGui %s, and the host's Dear ImGui context does not match it (%s): "
                     "QUMO stays inactive\n",
                     QUMO_VERSION, ImGuiBuildDescription(), mismatch);
    return HostContextFits;
}
