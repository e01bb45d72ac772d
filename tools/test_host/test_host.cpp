// qumo_test_host MODULE [STEP...]: loads the module and runs the steps in order, printing one
// line per step (or per finding), so that tests can drive the real module from a directory of
// their own. Without steps: init, frames=3, uninit, unload. A module left initialised by the
// steps gets its ModUnInit (silently) before the final unload.
//
// Steps: init, frames=N, sleep=MS, uninit, unload, free-foreign (hands the host's checked ImGui
// free a block from another heap), misfit (sets the host's io.MouseDragThreshold to -1, a value no
// real context holds, so that the module sees a context that does not fit it, as in a host of
// another Dear ImGui release), and for the stop of the module:
//   uninit-timed    ModUnInit, printing "ModUnInit R took N ms"
//   load            loads the module again after unload, into a fresh context (the old font
//                   atlas may point into the unloaded module)
//   host-frames=N   N frames of the host's own, without the module, drawing Korean text that the
//                   module's frames did not, larger than before, so that an atlas that builds
//                   glyphs on demand builds new ones
// and for reading and driving the overlay:
//   dump            the overlay window ("window X Y W H collapsed"), its column offsets
//                   ("columns O0 .. O9") and its draw list quads ("rect X0 Y0 X1 Y1 RRGGBBAA [glyph]")
//   find=TEXT       where the overlay drew TEXT: "text TEXT X0 Y0 X1 Y1" per place, or "text TEXT none"
//   click=TEXT      clicks the centre of TEXT (three frames): "click TEXT ok" or "click TEXT none"
//   clickat=X,Y     clicks there (three frames)
//   slide=TEXT:F    clicks the frame left of the label TEXT at fraction F of its width
//   key=NAME        presses Backspace, Delete, Enter, End or Home (two frames)
//   type=TEXT       types the characters (one frame)
//   fonts           the atlas's font configurations, "font I NAME size=.. merge=.. into=.. ranges=.. bytes=.."
//   png=FILE        runs one more frame and writes it as a PNG picture (not on Windows)
#include "host/host_allocator.h"
#include "host/host_core.h"
#include "host/host_input.h"
#include "host/host_inspect.h"
#include "host/host_render.h"
#include "test_host/host_console.h"
#include "imgui_compat/host_text.h"
#include "imgui_compat/host_context.h"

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

int FrameResults = 0;
void RunFrame()
{
    FrameResults |= HostFrame();
}

// The host's own window with glyphs the overlay never drew.
void DrawHostWindow()
{
    ImGui::Begin("Host");
    HostBeginTextScale(1.5f);
    ImGui::TextUnformatted("\xEB\x8B\xA4\xEB\x9E\x8C\xEC\xA5\x90 \xED\x97\x8C \xEC\xB3\x87\xEB\xB0\x94\xED\x80\xB4 host");
    HostEndTextScale();
    ImGui::End();
}

bool StartsWith(const std::string& text, const char* prefix, std::string* rest)
{
    const std::string p(prefix);
    if (text.compare(0, p.size(), p) != 0)
        return false;
    *rest = text.substr(p.size());
    return true;
}

void Dump()
{
    const HostWindowState window = HostFindWindowState(OverlayTitle);
    if (!window.found)
    {
        std::printf("window none\n");
        return;
    }
    std::printf("window %g %g %g %g %d\n", window.pos.x, window.pos.y, window.size.x, window.size.y, window.collapsed ? 1 : 0);
    std::printf("columns");
    for (float offset : HostWindowColumnOffsets(OverlayTitle))
        std::printf(" %g", offset);
    std::printf("\n");
    for (const HostRect& rect : HostWindowRects(OverlayTitle))
        std::printf("rect %g %g %g %g %s%s\n", rect.min.x, rect.min.y, rect.max.x, rect.max.y,
                    HostColorText(rect.color).c_str(), rect.textured ? " glyph" : "");
}

bool RunStep(const std::string& step)
{
    std::string arg;
    if (step == "init")
    {
        std::printf("ModInit %d\n", HostModInit());
        ModuleInitialised = true;
    }
    else if (StartsWith(step, "frames=", &arg))
    {
        FrameResults = 0;
        for (int i = 0, n = std::stoi(arg); i < n; ++i)
            RunFrame();
        std::printf("ModRender %d\n", FrameResults);
    }
    else if (StartsWith(step, "sleep=", &arg))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(arg)));
    else if (step == "uninit")
    {
        std::printf("ModUnInit %d\n", HostModUnInit());
        ModuleInitialised = false;
    }
    else if (step == "unload")
    {
        HostUnloadModule();
        std::printf("unloaded\n");
    }
    else if (step == "misfit")
    {
        ImGui::GetIO().MouseDragThreshold = -1.0f;
        std::printf("misfit\n");
    }
    else if (StartsWith(step, "host-frames=", &arg))
    {
        for (int i = 0, n = std::stoi(arg); i < n; ++i)
            HostFrame(1.0f / 60.0f, DrawHostWindow);
        std::printf("host frames %s\n", arg.c_str());
    }
    else if (step == "free-foreign")
    {
        HostFreeForeignBlock();
        std::printf("freed\n");
    }
    else if (step == "uninit-timed")
    {
        const auto start = std::chrono::steady_clock::now();
        const int result = HostModUnInit();
        ModuleInitialised = false;
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("ModUnInit %d took %lld ms\n", result, static_cast<long long>(took.count()));
    }
    else if (step == "load")
    {
        HostDestroyContext();
        HostCreateContext(DisplayWidth, DisplayHeight);
        HostUseComparableStyle();
        std::string error;
        if (!HostLoadModule(ModulePath, &error))
        {
            std::fprintf(stderr, "cannot load %s: %s\n", ModulePath.c_str(), error.c_str());
            std::exit(1);
        }
        std::printf("loaded\n");
    }
    else if (step == "dump")
        Dump();
    else if (StartsWith(step, "find=", &arg))
    {
        const std::vector<ImVec4> places = HostFindText(OverlayTitle, arg);
        for (const ImVec4& box : places)
            std::printf("text %s %g %g %g %g\n", arg.c_str(), box.x, box.y, box.z, box.w);
        if (places.empty())
            std::printf("text %s none\n", arg.c_str());
    }
    else if (StartsWith(step, "click=", &arg))
        std::printf("click %s %s\n", arg.c_str(), HostClickText(OverlayTitle, arg, RunFrame) ? "ok" : "none");
    else if (StartsWith(step, "clickat=", &arg))
    {
        const size_t comma = arg.find(',');
        HostClickAt(ImVec2(std::stof(arg.substr(0, comma)), std::stof(arg.substr(comma + 1))), RunFrame);
        std::printf("clickat %s\n", arg.c_str());
    }
    else if (StartsWith(step, "slide=", &arg))
    {
        const size_t colon = arg.rfind(':');
        const std::string label = arg.substr(0, colon);
        ImVec4 frame;
        const bool found = HostFindFrameLeftOf(OverlayTitle, label, &frame);
        if (found)
        {
            const float fraction = std::stof(arg.substr(colon + 1));
            HostClickAt(ImVec2(frame.x + (frame.z - frame.x) * fraction, (frame.y + frame.w) * 0.5f), RunFrame);
        }
        std::printf("slide %s %s\n", label.c_str(), found ? "ok" : "none");
    }
    else if (StartsWith(step, "key=", &arg))
    {
        static const std::map<std::string, HostKey> keys = {
            {"Backspace", HostKey_Backspace}, {"Delete", HostKey_Delete}, {"Enter", HostKey_Enter},
            {"End", HostKey_End}, {"Home", HostKey_Home}};
        const auto key = keys.find(arg);
        if (key == keys.end())
            return false;
        HostPressKey(key->second, RunFrame);
        std::printf("key %s\n", arg.c_str());
    }
    else if (StartsWith(step, "type=", &arg))
    {
        HostTypeText(arg, RunFrame);
        std::printf("type %s\n", arg.c_str());
    }
    else if (step == "fonts")
    {
        for (const std::string& line : HostFontConfigs())
            std::printf("%s\n", line.c_str());
    }
    else if (StartsWith(step, "png=", &arg))
    {
        bool written = HostRenderInit(static_cast<int>(DisplayWidth), static_cast<int>(DisplayHeight));
        RunFrame();
        written = written && HostRenderPng(arg);
        std::printf("png %s %s\n", arg.c_str(), written ? "ok" : "failed");
    }
    else
        return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = HostConsoleArguments(argc, argv);
    if (args.size() < 2)
    {
        std::fprintf(stderr, "usage: %s MODULE [STEP...]\n", argv[0]);
        return 2;
    }
    ModulePath = args[1];
    std::vector<std::string> steps(args.begin() + 2, args.end());
    if (steps.empty())
        steps = { "init", "frames=3", "uninit", "unload" };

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
        if (!RunStep(step))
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
