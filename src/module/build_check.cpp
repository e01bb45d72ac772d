// The export by which the package's front module asks this build whether it fits the host: the
// host check of ModInit and of the first ModRender, with nothing else of theirs. It only reads the
// host's context; making that context current touches this library's own Dear ImGui global only.
// Once asked, the build leaves the refusal lines to the front, which writes one for all builds.
#include "front/build_verdict.h"
#include "host/host_context_check.h"
#include "host/host_guard.h"
#include "host/overlay_fonts.h"
#include "imgui_compat/imgui_version.h"
#include "platform/module_export.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

namespace
{
void CopyText(char* to, size_t size, const char* text)
{
    std::snprintf(to, size, "%s", text);
}

const char* Mismatch(const ImGuiContext* context, int stage, QumoBuildVerdict* verdict)
{
    const char* mismatch = HostContextMismatch(context, &verdict->checks_passed);
    if (mismatch || stage != QumoCheckInFrame)
        return mismatch;  // at init, or taking over: the context alone
    bool decided = true;
    mismatch = HostFrameMismatch(context, &decided);
    verdict->checks_passed += 1;  // a refusal in the frame comes after every test of the context
    if (!mismatch && !decided)
        verdict->verdict = QumoUndecided;
    return mismatch;
}
}  // namespace

QUMO_EXPORT int QumoHostCheck(const ImGuiContext* context, int stage, QumoBuildVerdict* verdict)
{
    LeaveRefusalLinesToTheFront();
    if (!verdict || verdict->size < static_cast<int>(sizeof(QumoBuildVerdict)))
        return QumoRefuses;
    std::memset(reinterpret_cast<char*>(verdict) + sizeof(int), 0, sizeof(QumoBuildVerdict) - sizeof(int));
    CopyText(verdict->qumo_version, sizeof(verdict->qumo_version), QUMO_VERSION);
    CopyText(verdict->imgui_build, sizeof(verdict->imgui_build), ImGuiBuildDescription());
    verdict->verdict = QumoFits;
    const char* mismatch = "no memory for the check";
    try
    {
        mismatch = Mismatch(context, stage, verdict);
    }
    catch (...)
    {
    }
    if (mismatch)
    {
        verdict->verdict = QumoRefuses;
        FormatRefusalLine(mismatch, verdict->refusal_line, sizeof(verdict->refusal_line));
    }
    else if (stage == QumoCheckAtInit)
    {
        ImGui::SetCurrentContext(const_cast<ImGuiContext*>(context));
        verdict->fonts_wait = OverlayFontsWaitForTheFirstFrame() ? 1 : 0;
    }
    else if (stage == QumoCheckTakingOverInFrame)
    {
        verdict->fonts_wait = 1;
        LetTheNextFontsWaitForTheFirstFrame();
    }
    return verdict->verdict;
}
