// What one build of the package tells the front module about the host's Dear ImGui context,
// through its export QumoHostCheck. The front loads builds of any QUMO version that a player
// copied into the folder, so this layout never changes: the size and the version come first, and
// a build of another version is told apart before anything else of its answer is read.
// Called on the host's thread, in the front's ModInit and first ModRender.
#pragma once

struct ImGuiContext;

// Where the host is when the front asks: in ModInit; inside a frame before the build draws; or
// inside the first frame, where another build refused while its fonts waited for that frame, and
// the ModInit that follows a fit is to leave this build's fonts for its first ModRender too.
enum QumoCheckStage
{
    QumoCheckAtInit = 0,
    QumoCheckInFrame = 1,
    QumoCheckTakingOverInFrame = 2,
};

enum QumoVerdictKind
{
    QumoFits = 0,
    QumoRefuses = 1,
    QumoUndecided = 2,  // in a frame before the host has written a draw list
};

struct QumoBuildVerdict
{
    int size;                // sizeof(QumoBuildVerdict), set by the front
    char qumo_version[16];   // the build's QUMO version, "0.2.0"
    char imgui_build[96];    // the release and configuration it is for, as its refusal line names it
    int verdict;             // a QumoVerdictKind
    int fonts_wait;          // fits at init, and its fonts wait for the first frame (1.92, an atlas without fonts)
    int checks_passed;       // how far the check came before its mismatch: the build's closeness to the host
    char refusal_line[512];  // the line the build writes when it refuses, without its end
};

// int QumoHostCheck(const ImGuiContext* context, int stage, QumoBuildVerdict* verdict): fills the
// verdict and returns its kind. It only reads the host's context: no font is added, no file
// written, no thread started, no allocator installed.
using QumoHostCheckFunction = int (*)(const ImGuiContext* context, int stage, QumoBuildVerdict* verdict);
constexpr const char* QumoHostCheckName = "QumoHostCheck";
