// The three functions the overlay host calls, in the package's front module: ModInit finds the
// build in the folder beside this file that fits the host, and from then on the three calls go
// to that build. Each returns 0, and no exception ever leaves into the host. No build's code runs
// after ModUnInit returns: the serving build is unloaded then, every other one before ModInit
// returns.
#include "front/build_library.h"
#include "front/build_order.h"
#include "front/build_search.h"
#include "front/front_line.h"
#include "platform/module_export.h"
#include "settings/refusal_log.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
bool Initialised = false;   // ModInit called and ModUnInit not yet
LoadedBuild Serving;        // the build that serves the host; without a library when none fits
bool FrameDecided = false;  // the serving build's first frame passed its check
// Refused at its first frame with its fonts already in the atlas: it draws nothing and is kept
// only for its ModUnInit, which hands the atlas back.
bool ServingRefused = false;
std::vector<fs::path> BuildsNotAsked;  // for a refusal at the first frame, in the search order
fs::path BuildFolder;                  // beside this module's file
SearchNotes Notes;

// The first build of BuildsNotAsked that accepts the host gets its ModInit; or the line that none
// fits. Taking over inside the first frame, the build's fonts wait for its first ModRender, as
// the refused build's did, and go in there as they would have. The shared core that the builds
// import is held through the search, so that each build's load finds it loaded instead of loading
// it, running its start and unloading it again (under Wine most of what a refusing build cost);
// the serving build keeps it loaded through its own import.
void TakeNextBuild(ImGuiContext* context, int stage)
{
    std::string ignored;
    void* core = LoadBuild(SharedCoreFile(BuildFolder, QUMO_VERSION), &ignored);
    Serving = FindBuild(context, stage, QUMO_VERSION, BuildsNotAsked, Notes);
    if (core)
        UnloadBuild(core);
    if (!Serving.library)
    {
        const std::string line = NoneFitsLine(BuildFolderName, Notes);
        WriteFrontLine(line);
        WriteFrontLog(line);
        return;
    }
    // The line goes first, so that what the build writes in its ModInit is added after it.
    WriteFrontLog(ServingLine(Serving, Notes));
    Serving.init(context);
}

// The serving build's first frames, until one decides. A build refused there whose fonts are not
// in the atlas yet has changed nothing of the host's, and the next build that accepts takes over
// in the same frame.
void RenderUntilDecided(ImGuiContext* context)
{
    while (Serving.library && !FrameDecided && !ServingRefused)
    {
        QumoBuildVerdict verdict{};
        const int kind = AskBuild(Serving, context, QumoCheckInFrame, &verdict);
        // The build comes to the same verdict itself: it draws, waits for a draw list, or refuses
        // (without a line of its own, which is the front's to write) and leaves mod.json alone.
        Serving.render(context);
        FrameDecided = kind == QumoFits;
        if (kind != QumoRefuses)
            return;
        NoteRefusal(Notes, Serving, verdict);
        // qumo.log keeps one line, the verdict: the one that the next build serves or that none
        // fits takes the place of the line that this build served.
        BeginRefusalLogRun();
        if (!Serving.verdict.fonts_wait)
        {
            ServingRefused = true;
            const std::string line = NoneFitsLine(BuildFolderName, Notes);
            WriteFrontLine(line);
            WriteFrontLog(line);
            return;
        }
        Serving.uninit(context);
        CloseBuild(Serving);
        TakeNextBuild(context, QumoCheckTakingOverInFrame);
    }
}
}  // namespace

QUMO_EXPORT int ModInit(ImGuiContext* context)
{
    // A second ModInit before ModUnInit changes nothing: the serving build stays as it is.
    if (Initialised)
        return 0;
    Initialised = true;
    FrameDecided = false;
    ServingRefused = false;
    Notes = SearchNotes{};
    BeginRefusalLogRun();
    try
    {
        BuildFolder = FrontModulePath().parent_path() / BuildFolderName;
        BuildsNotAsked = BuildsInSearchOrder(BuildFolder);
        TakeNextBuild(context, QumoCheckAtInit);
    }
    catch (...)
    {
        // Only allocation failures get here; the host must not see them.
    }
    return 0;
}

QUMO_EXPORT int ModRender(ImGuiContext* context)
{
    if (!Serving.library || ServingRefused)
        return 0;
    if (FrameDecided)
        return Serving.render(context);
    try
    {
        RenderUntilDecided(context);
    }
    catch (...)
    {
    }
    return 0;
}

QUMO_EXPORT int ModUnInit(ImGuiContext* context)
{
    Initialised = false;
    BuildsNotAsked.clear();
    if (Serving.library)
    {
        Serving.uninit(context);
        CloseBuild(Serving);
    }
    return 0;
}
