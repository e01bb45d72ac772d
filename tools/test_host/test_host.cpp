// qumo_test_host MODULE [STEP...]: loads the module and runs the steps in order, printing one
// line per step (or per finding), so that tests can drive the real module from a directory of
// their own. Without steps: init, frames=3, uninit, unload. A module left initialised by the
// steps gets its ModUnInit (silently) before the final unload. `qumo_test_host --help` lists the
// steps and what each prints.
#include "harness/harness_allocator.h"
#include "harness/harness_core.h"
#include "harness/harness_input.h"
#include "harness/harness_inspect.h"
#include "harness/harness_render.h"
#include "harness_compat/context_internals.h"
#include "harness_compat/context_setup.h"
#include "test_host/host_console.h"
#include "test_host/host_steps.h"

#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const OverlayTitle = "QUMO (Vardelink ImGui Overlay)";
const float DisplayWidth = 1280.0f, DisplayHeight = 720.0f;
std::string ModulePath;
bool ModuleInitialised = false;  // ModInit called and ModUnInit not yet

// Three indices past the vertices of the host's implicit window, written before the module's
// turn in each frame: what a draw list of a host with another ImDrawIdx looks like to this build.
bool MisfitIndices = false;
void WriteMisfitIndices()
{
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PrimReserve(3, 0);
    for (int i = 0; i < 3; ++i)
        list->PrimWriteIdx(static_cast<ImDrawIdx>(list->_VtxCurrentIdx + 7));
}

int FrameResults = 0;
void RunFrame()
{
    FrameResults |= HostFrame(1.0f / 60.0f, MisfitIndices ? WriteMisfitIndices : nullptr);
}

// The steps. Each takes what follows "NAME=" in its step (empty for a bare NAME) and returns
// false only for an argument it does not know, which the run treats as an unknown step.

bool StepInit(const std::string&)
{
    std::printf("ModInit %d\n", HostModInit());
    ModuleInitialised = true;
    return true;
}

bool StepFrames(const std::string& count)
{
    FrameResults = 0;
    for (int i = 0, n = std::stoi(count); i < n; ++i)
        RunFrame();
    std::printf("ModRender %d\n", FrameResults);
    return true;
}

bool StepSleep(const std::string& milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(milliseconds)));
    return true;
}

// Frames 10 ms apart until the overlay draws TEXT, at most 10 s: a wait that only a module that
// never gets there runs out of, however loaded the machine.
bool StepUntil(const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    FrameResults = 0;
    bool drawn = false;
    while (!drawn && std::chrono::steady_clock::now() < deadline)
    {
        RunFrame();
        drawn = !HostFindText(OverlayTitle, text).empty();
        if (!drawn)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("until %s %s\n", text.c_str(), drawn ? "ok" : "none");
    return true;
}

bool StepUninit(const std::string&)
{
    std::printf("ModUnInit %d\n", HostModUnInit());
    ModuleInitialised = false;
    return true;
}

bool StepUninitTimed(const std::string&)
{
    const auto start = std::chrono::steady_clock::now();
    const int result = HostModUnInit();
    ModuleInitialised = false;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("ModUnInit %d took %lld ms\n", result, static_cast<long long>(took.count()));
    return true;
}

bool StepUnload(const std::string&)
{
    HostUnloadModule();
    std::printf("unloaded\n");
    return true;
}

void LoadModuleOrExit()
{
    std::string error;
    if (!HostLoadModule(ModulePath, &error))
    {
        std::fprintf(stderr, "cannot load %s: %s\n", ModulePath.c_str(), error.c_str());
        std::exit(1);
    }
}

// A fresh context, since the old font atlas may point into the unloaded module.
bool StepLoad(const std::string&)
{
    HostDestroyContext();
    HostCreateContext(DisplayWidth, DisplayHeight);
    HostUseComparableStyle();
    LoadModuleOrExit();
    std::printf("loaded\n");
    return true;
}

// A host taking the module up again while the game runs (an update, a toggle in its menu), N times
// over: ModUnInit (if initialised), unload, load, in the same context with its atlas as the
// earlier load left it, ModInit, 3 frames.
bool StepReload(const std::string& count)
{
    int uninit = 0, init = 0;
    FrameResults = 0;
    for (int i = 0, n = std::stoi(count); i < n; ++i)
    {
        if (ModuleInitialised)
            uninit |= HostModUnInit();
        HostUnloadModule();
        LoadModuleOrExit();
        init |= HostModInit();
        ModuleInitialised = true;
        for (int frame = 0; frame < 3; ++frame)
            RunFrame();
    }
    std::printf("reloaded %s: ModUnInit %d ModInit %d ModRender %d\n", count.c_str(), uninit, init, FrameResults);
    return true;
}

bool StepModule(const std::string& path)
{
    ModulePath = path;
    std::printf("module %s\n", path.c_str());
    return true;
}

// A drag threshold of -1 is a value no real context holds, so the module sees a context that does
// not fit it, as in a host of another Dear ImGui release.
bool StepMisfit(const std::string&)
{
    ImGui::GetIO().MouseDragThreshold = -1.0f;
    std::printf("misfit\n");
    return true;
}

bool StepMisfitFrames(const std::string&)
{
    MisfitIndices = true;
    std::printf("misfit frames\n");
    return true;
}

// The host's window draws Korean text that the module's frames did not, larger than before, so
// that an atlas that builds glyphs on demand builds new ones.
bool StepHostFrames(const std::string& count)
{
    for (int i = 0, n = std::stoi(count); i < n; ++i)
        HostFrame(1.0f / 60.0f, DrawHostWindow);
    std::printf("host frames %s\n", count.c_str());
    return true;
}

// The host's own font, added with the host's code before the module adds its fonts.
bool StepHostFont(const std::string&)
{
    ImGui::GetIO().Fonts->AddFontDefault();
    std::printf("host font\n");
    return true;
}

bool StepRendererWithoutNewTextures(const std::string&)
{
    HostUseRendererWithoutNewTextures();
    std::printf("renderer without new textures\n");
    return true;
}

// The host builds its atlas again from the fonts it holds (a DPI change, a font of its own),
// also after the module is gone.
bool StepRebuildAtlas(const std::string&)
{
    RebuildFontAtlasAndPrint();
    return true;
}

bool StepFreeForeign(const std::string&)
{
    HostFreeForeignBlock();
    std::printf("freed\n");
    return true;
}

bool StepDump(const std::string&)
{
    PrintWindowDump(OverlayTitle);
    return true;
}

bool StepFind(const std::string& text)
{
    PrintTextPlaces(OverlayTitle, text);
    return true;
}

bool StepClick(const std::string& text)
{
    std::printf("click %s %s\n", text.c_str(), HostClickText(OverlayTitle, text, RunFrame) ? "ok" : "none");
    return true;
}

bool StepClickAt(const std::string& place)
{
    const size_t comma = place.find(',');
    HostClickAt(ImVec2(std::stof(place.substr(0, comma)), std::stof(place.substr(comma + 1))), RunFrame);
    std::printf("clickat %s\n", place.c_str());
    return true;
}

bool StepSlide(const std::string& label_and_fraction)
{
    const size_t colon = label_and_fraction.rfind(':');
    const std::string label = label_and_fraction.substr(0, colon);
    ImVec4 frame;
    const bool found = HostFindFrameLeftOf(OverlayTitle, label, &frame);
    if (found)
    {
        const float fraction = std::stof(label_and_fraction.substr(colon + 1));
        HostClickAt(ImVec2(frame.x + (frame.z - frame.x) * fraction, (frame.y + frame.w) * 0.5f), RunFrame);
    }
    std::printf("slide %s %s\n", label.c_str(), found ? "ok" : "none");
    return true;
}

bool StepKey(const std::string& name)
{
    static const std::map<std::string, HostKey> keys = { { "Backspace", HostKey_Backspace },
                                                         { "Delete", HostKey_Delete },
                                                         { "Enter", HostKey_Enter },
                                                         { "End", HostKey_End },
                                                         { "Home", HostKey_Home } };
    const auto key = keys.find(name);
    if (key == keys.end())
        return false;
    HostPressKey(key->second, RunFrame);
    std::printf("key %s\n", name.c_str());
    return true;
}

bool StepType(const std::string& text)
{
    HostTypeText(text, RunFrame);
    std::printf("type %s\n", text.c_str());
    return true;
}

// A host that breaks the contract as a careless one would, for one frame: it calls ModRender after
// Render, or with a window of its own begun that it never ends, or with an ID pushed that it never
// pops (which its own Dear ImGui then meets at the end of the frame).
void BeginCarelessWindow()
{
    ImGui::Begin("Careless host");
}
void PushCarelessId()
{
    ImGui::PushID("careless host");
}

bool StepCareless(const std::string& kind)
{
    int result = 0;
    if (kind == "outside-frame")
        result = HostFrameWithModRenderOutside();
    else if (kind == "window-begun")
        result = HostFrame(1.0f / 60.0f, BeginCarelessWindow);
    else if (kind == "id-pushed")
        result = HostFrame(1.0f / 60.0f, PushCarelessId);
    else
        return false;
    std::printf("careless %s ModRender %d\n", kind.c_str(), result);
    return true;
}

bool StepFonts(const std::string&)
{
    PrintFontConfigs();
    return true;
}

bool StepAtlas(const std::string&)
{
    int width = 0, height = 0;
    HostAtlasTextureSize(&width, &height);
    std::printf("atlas fonts %d sources %d texture %dx%d\n", ImGui::GetIO().Fonts->Fonts.Size, HostFontSourceCount(),
                width, height);
    return true;
}

bool StepPng(const std::string& file)
{
    bool written = HostRenderInit(static_cast<int>(DisplayWidth), static_cast<int>(DisplayHeight));
    RunFrame();
    written = written && HostRenderPng(file);
    std::printf("png %s %s\n", file.c_str(), written ? "ok" : "failed");
    return true;
}

const std::vector<HostStep> Steps = {
    { "init", nullptr, StepInit, "ModInit: \"ModInit R\"" },
    { "frames", "N", StepFrames, "N frames of the module: \"ModRender R\", R the frames' results or-ed" },
    { "sleep", "MS", StepSleep, "waits MS milliseconds" },
    { "until", "TEXT", StepUntil,
      "frames 10 ms apart until the overlay draws TEXT, at most 10 s: \"until TEXT ok\" or \"until TEXT none\"" },
    { "uninit", nullptr, StepUninit, "ModUnInit: \"ModUnInit R\"" },
    { "uninit-timed", nullptr, StepUninitTimed, "ModUnInit, timed: \"ModUnInit R took N ms\"" },
    { "unload", nullptr, StepUnload, "unloads the module: \"unloaded\"" },
    { "load", nullptr, StepLoad, "loads the module again after unload, into a fresh context: \"loaded\"" },
    { "reload", "N", StepReload,
      "N times: ModUnInit (if initialised), unload, load, in the same context and atlas, ModInit, 3 frames: "
      "\"reloaded N: ModUnInit R ModInit R ModRender R\", each R the results or-ed" },
    { "module", "PATH", StepModule, "later loads and reloads take the module at PATH: \"module PATH\"" },
    { "misfit", nullptr, StepMisfit,
      "makes the context one that the module does not fit (io.MouseDragThreshold -1): \"misfit\"" },
    { "misfit-frames", nullptr, StepMisfitFrames,
      "from now on each frame's draw list of the host's implicit window names vertices it lacks, which the "
      "module sees only in a frame: \"misfit frames\"" },
    { "host-frames", "N", StepHostFrames, "N frames of the host's own window, without the module: \"host frames N\"" },
    { "host-font", nullptr, StepHostFont,
      "the host adds a font of its own (the default font) to its atlas: \"host font\"" },
    { "renderer-without-new-textures", nullptr, StepRendererWithoutNewTextures,
      "before init: the host's renderer uploads the whole atlas before the first frame and takes no new "
      "textures later (from 1.92; every renderer before): \"renderer without new textures\"" },
    { "rebuild-atlas", nullptr, StepRebuildAtlas,
      "the host builds its atlas again from its fonts, also after unload: \"atlas rebuilt, glyphs N0 N1 ..\" (each "
      "font's glyphs)" },
    { "free-foreign", nullptr, StepFreeForeign,
      "hands the host's checked ImGui free a block from another heap: \"freed\"" },
    { "dump", nullptr, StepDump,
      "the overlay window (\"window X Y W H collapsed\"), its column offsets (\"columns O0 .. O9\") and its draw list "
      "quads (\"rect X0 Y0 X1 Y1 RRGGBBAA [glyph]\")" },
    { "find", "TEXT", StepFind,
      "where the overlay drew TEXT: \"text TEXT X0 Y0 X1 Y1\" per place, or \"text TEXT none\"" },
    { "click", "TEXT", StepClick,
      "clicks the centre of TEXT (three frames): \"click TEXT ok\" or \"click TEXT none\"" },
    { "clickat", "X,Y", StepClickAt, "clicks there (three frames): \"clickat X,Y\"" },
    { "slide", "TEXT:F", StepSlide,
      "clicks the frame left of the label TEXT at fraction F of its width: \"slide TEXT ok\" or \"slide TEXT none\"" },
    { "key", "NAME", StepKey, "presses Backspace, Delete, Enter, End or Home (two frames): \"key NAME\"" },
    { "type", "TEXT", StepType, "types the characters (one frame): \"type TEXT\"" },
    { "careless", "KIND", StepCareless,
      "one frame of a host that breaks the contract: KIND outside-frame calls ModRender after Render, window-begun "
      "with a window of the host's begun and never ended, id-pushed with an ID pushed and never popped: \"careless "
      "KIND ModRender R\"" },
    { "fonts", nullptr, StepFonts,
      "the atlas's font configurations, \"font I NAME size=.. merge=.. into=.. ranges=.. bytes=..\"" },
    { "atlas", nullptr, StepAtlas,
      "the atlas's size: \"atlas fonts F sources S texture WxH\" (the texture as last built through 1.91, "
      "the current one from 1.92)" },
    { "png", "FILE", StepPng,
      "runs one more frame and writes it as a PNG picture (not on Windows): \"png FILE ok\" or \"png FILE failed\"" },
};

const std::vector<std::string> DefaultSteps = { "init", "frames=3", "uninit", "unload" };

void PrintUsage(std::FILE* stream, const char* program)
{
    std::fprintf(stream, "usage: %s MODULE [STEP...]\n", program);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = HostConsoleArguments(argc, argv);
    if (args.size() == 2 && args[1] == "--help")
    {
        PrintHostHelp(argv[0], Steps, DefaultSteps);
        return 0;
    }
    if (args.size() < 2)
    {
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    ModulePath = args[1];
    std::vector<std::string> steps(args.begin() + 2, args.end());
    if (steps.empty())
        steps = DefaultSteps;

    std::string error;
    if (!HostLoadModule(args[1], &error))
    {
        std::fprintf(stderr, "cannot load %s: %s\n", args[1].c_str(), error.c_str());
        return 1;
    }
    HostCreateContext(DisplayWidth, DisplayHeight);
    // Square windows and outlines drawn without anti-aliasing come out as plain quads that dump
    // can report, the same on every release.
    HostUseComparableStyle();
    for (const std::string& step : steps)
    {
        if (!RunHostStep(Steps, step))
        {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            if (ModuleInitialised)
                HostModUnInit();
            return 2;
        }
        std::fflush(stdout);
    }
    HostRenderShutdown();
    // As the host does, ModUnInit comes before the unload even when the steps left it out: the
    // module's worker must be stopped before its code goes away.
    if (ModuleInitialised)
        HostModUnInit();
    HostUnloadModule();
    HostDestroyContext();
    return 0;
}
