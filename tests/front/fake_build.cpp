// A stand-in for one build of the package, for the front module's tests: its check gives the
// verdicts its compile definitions set, and each of its calls prints a line to the host's
// standard output, where the test reads in which order the front called and unloaded it.
//   FAKE_NAME         its name in those lines
//   FAKE_VERSION      the QUMO version it claims
//   FAKE_INIT_FITS    whether it accepts the host at init (then FAKE_FONTS_WAIT tells whether
//                     its fonts wait for the first frame), FAKE_FRAME_FITS in the frame
//   FAKE_WITHOUT_CHECK  no check export at all
#include "front/build_verdict.h"

#include <cstdio>

#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace
{
struct Unloaded
{
    ~Unloaded() { std::printf("%s unloaded\n", FAKE_NAME); }
} AtUnload;

int Say(const char* call)
{
    std::printf("%s %s\n", FAKE_NAME, call);
    return 0;
}
}  // namespace

FAKE_EXPORT int ModInit(ImGuiContext*)
{
    return Say("ModInit");
}
FAKE_EXPORT int ModRender(ImGuiContext*)
{
    return Say("ModRender");
}
FAKE_EXPORT int ModUnInit(ImGuiContext*)
{
    return Say("ModUnInit");
}

#if !FAKE_WITHOUT_CHECK
FAKE_EXPORT int QumoHostCheck(const ImGuiContext*, int stage, QumoBuildVerdict* verdict)
{
    std::snprintf(verdict->qumo_version, sizeof(verdict->qumo_version), "%s", FAKE_VERSION);
    std::snprintf(verdict->imgui_build, sizeof(verdict->imgui_build), "%s", FAKE_NAME);
    const bool fits = stage == QumoCheckInFrame ? FAKE_FRAME_FITS : FAKE_INIT_FITS;
    verdict->verdict = fits ? QumoFits : QumoRefuses;
    verdict->fonts_wait = fits && stage != QumoCheckInFrame ? FAKE_FONTS_WAIT : 0;
    verdict->checks_passed = 1;
    if (!fits)
        std::snprintf(verdict->refusal_line, sizeof(verdict->refusal_line), "%s refuses", FAKE_NAME);
    return verdict->verdict;
}
#endif
