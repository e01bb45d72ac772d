// The module's side of the host context probe: what a mismatch costs (nothing runs) and what it
// tells the player (one line). Runs on the host's thread inside ModInit and the first ModRender.
#include "host/host_guard.h"

#include "host/host_context_check.h"
#include "imgui_compat/imgui_version.h"
#include "platform/platform.h"
#include "settings/refusal_log.h"

#include <cstdio>

namespace
{
// The probe's copies take memory; without it nothing can be told, and the module stays inactive.
const char* const NoMemoryForTheCheck = "no memory for the check";
bool FrontWritesTheLines = false;

void Refuse(const char* mismatch)
{
    if (FrontWritesTheLines)
        return;
    char line[512];
    FormatRefusalLine(mismatch, line, sizeof(line));
    PlatformErrorLine(line);
    AddToRefusalLog(line);
}
}  // namespace

void FormatRefusalLine(const char* mismatch, char* line, size_t size)
{
    std::snprintf(line, size,
                  "QUMO %s is built for Dear ImGui %s, and the host's Dear ImGui context does not match it (%s): "
                  "QUMO stays inactive",
                  QUMO_VERSION, ImGuiBuildDescription(), mismatch);
}

void LeaveRefusalLinesToTheFront()
{
    FrontWritesTheLines = true;
    JoinRefusalLogRun();  // the front's line is first in qumo.log; an assert's is added to it
}

bool CheckHostContext(const ImGuiContext* context)
{
    const char* mismatch = NoMemoryForTheCheck;
    try
    {
        mismatch = HostContextMismatch(context);
    }
    catch (...)
    {
    }
    if (mismatch)
        Refuse(mismatch);
    return mismatch == nullptr;
}

FrameCheck CheckHostFrame(const ImGuiContext* context)
{
    bool decided = true;
    const char* mismatch = NoMemoryForTheCheck;
    try
    {
        mismatch = HostFrameMismatch(context, &decided);
    }
    catch (...)
    {
    }
    if (mismatch)
    {
        Refuse(mismatch);
        return FrameCheck::Refused;
    }
    return decided ? FrameCheck::Fits : FrameCheck::Undecided;
}
