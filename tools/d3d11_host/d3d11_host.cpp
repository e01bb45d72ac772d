// qumo_d3d11_host MODULE [STEP...]: a Windows host that draws through Direct3D 11 with the Dear
// ImGui release's own Win32 and DirectX 11 back ends. It loads the module, calls its exports
// around its frames as a host does, and runs the steps in order, one line per step or finding, in
// the test host's language where the two share a step. Its context lives as long as the host: an
// unload and a load keep it, as in a game that reloads its modules. Without steps: init,
// frames=3, uninit, unload. `qumo_d3d11_host --help` lists the steps.
#include "d3d11_host/d3d11_window.h"
#include "d3d11_host/dx11_backends.h"
#include "harness/harness_core.h"
#include "harness/harness_inspect.h"
#include "harness_compat/context_setup.h"
#include "test_host/host_console.h"
#include "test_host/host_steps.h"

#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const OverlayTitle = "QUMO (Vardelink ImGui Overlay)";
const int DisplayWidth = 1280, DisplayHeight = 720;
std::string ModulePath;
bool ModuleInitialised = false;  // ModInit called and ModUnInit not yet

int FrameResults = 0;
// One frame into the back buffer: the back ends', the host's drawing (if any) and the module's
// turn, rendered, read back into `png` before the present if one is named.
bool RunFrame(void (*host_drawing)() = nullptr, const std::string& png = std::string())
{
    WindowPumpMessages();
    WindowBeginFrame();
    BackendsNewFrame();
    FrameResults |= HostFrame(1.0f / 60.0f, host_drawing);
    BackendsRenderFrame();
    const bool written = !png.empty() && WindowReadBackPng(png);
    WindowPresent();
    return written;
}

// Before 1.92 the back end uploads the atlas whole when it makes its device objects: after the
// atlas was built again they go, and the next frame uploads the new one.
void UploadFontTextureAgain()
{
    if (BackendsUploadFontTextureWhole())
        BackendsInvalidateDeviceObjects();
}

bool StepInit(const std::string&)
{
    std::printf("ModInit %d\n", HostModInit());
    ModuleInitialised = true;
    UploadFontTextureAgain();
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

// Frames 10 ms apart until the overlay draws TEXT, at most 10 s. A window the module no longer
// draws keeps its last draw list, which does not count.
bool StepUntil(const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    FrameResults = 0;
    bool drawn = false;
    while (!drawn && std::chrono::steady_clock::now() < deadline)
    {
        RunFrame();
        drawn = HostWindowDrawn(OverlayTitle) && !HostFindText(OverlayTitle, text).empty();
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

bool StepUnload(const std::string&)
{
    HostUnloadModule();
    std::printf("unloaded\n");
    return true;
}

// The same context and atlas as before the unload.
bool StepLoad(const std::string&)
{
    std::string error;
    if (!HostLoadModule(ModulePath, &error))
    {
        std::fprintf(stderr, "cannot load %s: %s\n", ModulePath.c_str(), error.c_str());
        std::exit(1);
    }
    std::printf("loaded\n");
    return true;
}

bool StepHostFrames(const std::string& count)
{
    for (int i = 0, n = std::stoi(count); i < n; ++i)
        RunFrame(DrawHostWindow);
    std::printf("host frames %s\n", count.c_str());
    return true;
}

bool StepRebuildAtlas(const std::string&)
{
    RebuildFontAtlasAndPrint();
    UploadFontTextureAgain();
    return true;
}

// Only a window drawn in the last frame is reported.
bool StepDump(const std::string&)
{
    if (HostWindowDrawn(OverlayTitle))
        PrintWindowDump(OverlayTitle);
    else
        std::printf("window none\n");
    return true;
}

bool StepFind(const std::string& text)
{
    if (HostWindowDrawn(OverlayTitle))
        PrintTextPlaces(OverlayTitle, text);
    else
        std::printf("text %s none\n", text.c_str());
    return true;
}

bool StepHostFind(const std::string& text)
{
    PrintTextPlaces("Host", text);
    return true;
}

bool StepFonts(const std::string&)
{
    PrintFontConfigs();
    return true;
}

// "png FILE ok X Y": the picture's first pixel at X, Y of the context's coordinates.
void PrintPng(const std::string& file, bool written)
{
    float x = 0.0f, y = 0.0f;
    BackendsBackBufferOrigin(&x, &y);
    if (written)
        std::printf("png %s ok %g %g\n", file.c_str(), x, y);
    else
        std::printf("png %s failed\n", file.c_str());
}

bool StepPng(const std::string& file)
{
    PrintPng(file, RunFrame(nullptr, file));
    return true;
}

bool StepHostPng(const std::string& file)
{
    PrintPng(file, RunFrame(DrawHostWindow, file));
    return true;
}

// What a host does when its window changes size: the back end's device objects released, the swap
// chain's buffers resized, the device objects made again.
bool StepResize(const std::string& size)
{
    const size_t x = size.find('x');
    if (x == std::string::npos)
        return false;
    const int width = std::stoi(size.substr(0, x)), height = std::stoi(size.substr(x + 1));
    BackendsInvalidateDeviceObjects();
    const bool resized = WindowResize(width, height);
    BackendsCreateDeviceObjects();
    std::printf("resize %dx%d %s\n", width, height, resized ? "ok" : "failed");
    return true;
}

bool StepDpi(const std::string& scale)
{
    std::printf("dpi %s %s\n", scale.c_str(), BackendsSetDisplayScale(std::stof(scale)) ? "ok" : "none");
    return true;
}

bool StepDocking(const std::string&)
{
    std::printf("docking %s\n", BackendsEnableDockingAndViewports() ? "ok" : "none");
    return true;
}

const std::vector<HostStep> Steps = {
    { "init", nullptr, StepInit, "ModInit: \"ModInit R\"" },
    { "frames", "N", StepFrames, "N frames of the module: \"ModRender R\", R the frames' results or-ed" },
    { "until", "TEXT", StepUntil,
      "frames 10 ms apart until the overlay draws TEXT, at most 10 s: \"until TEXT ok\" or \"until TEXT none\"" },
    { "uninit", nullptr, StepUninit, "ModUnInit: \"ModUnInit R\"" },
    { "unload", nullptr, StepUnload, "unloads the module: \"unloaded\"" },
    { "load", nullptr, StepLoad, "loads the module again after unload, into the same context: \"loaded\"" },
    { "host-frames", "N", StepHostFrames, "N frames with the host's own window \"Host\": \"host frames N\"" },
    { "rebuild-atlas", nullptr, StepRebuildAtlas,
      "the host builds its atlas again and the back end uploads it, also after unload: \"atlas rebuilt, glyphs N0 "
      "N1 ..\"" },
    { "dump", nullptr, StepDump,
      "the overlay window (\"window X Y W H collapsed\"), its column offsets (\"columns ..\") and its draw list "
      "quads (\"rect X0 Y0 X1 Y1 RRGGBBAA [glyph]\")" },
    { "find", "TEXT", StepFind,
      "where the overlay drew TEXT: \"text TEXT X0 Y0 X1 Y1\" per place, or \"text TEXT none\"" },
    { "host-find", "TEXT", StepHostFind, "where the host's window drew TEXT, as find" },
    { "fonts", nullptr, StepFonts,
      "the atlas's font configurations, \"font I NAME size=.. merge=.. into=.. ranges=.. bytes=..\"" },
    { "png", "FILE", StepPng,
      "runs one more frame and reads the back buffer back into a PNG picture: \"png FILE ok X Y\" (X, Y where its "
      "first pixel lies in the context, not 0 0 with platform viewports on) or \"png FILE failed\"" },
    { "host-png", "FILE", StepHostPng, "as png, in a frame with the host's own window" },
    { "resize", "WxH", StepResize,
      "the window and the swap chain become W x H, the back end's device objects released before and made after: "
      "\"resize WxH ok\" or \"resize WxH failed\"" },
    { "dpi", "S", StepDpi,
      "the display's scale becomes S, the style's sizes and the fonts scaled (from 1.92): \"dpi S ok\" or \"dpi S "
      "none\"" },
    { "docking", nullptr, StepDocking,
      "docking and platform viewports on (docking releases): \"docking ok\" or "
      "\"docking none\"" },
};

const std::vector<std::string> DefaultSteps = { "init", "frames=3", "uninit", "unload" };

// A crash prints where it happened and ends the host with its exception code, instead of waiting
// for a debugger (Wine starts one for an unhandled exception). The module's range tells a call into
// its code after the unload.
HMODULE LoadedModule = nullptr;
DWORD MainThread = 0;
const char* LastStep = "start";
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception)
{
    std::fprintf(stderr, "crash: exception %08lX at %p in thread %lu (main %s) after step %s; the module was at %p\n",
                 static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
                 exception->ExceptionRecord->ExceptionAddress, static_cast<unsigned long>(GetCurrentThreadId()),
                 GetCurrentThreadId() == MainThread ? "yes" : "no", LastStep, static_cast<void*>(LoadedModule));
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

LRESULT WindowMessages(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return BackendsWindowMessage(window, message, wparam, lparam);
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
        std::fprintf(stderr, "usage: %s MODULE [STEP...]\n", argv[0]);
        return 2;
    }
    ModulePath = args[1];
    std::vector<std::string> steps(args.begin() + 2, args.end());
    if (steps.empty())
        steps = DefaultSteps;

    MainThread = GetCurrentThreadId();
    SetUnhandledExceptionFilter(ReportCrash);
    std::string error;
    if (!HostLoadModule(ModulePath, &error))
    {
        std::fprintf(stderr, "cannot load %s: %s\n", ModulePath.c_str(), error.c_str());
        return 1;
    }
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, L"qumo.dll", &LoadedModule);
    HostCreateContext(static_cast<float>(DisplayWidth), static_cast<float>(DisplayHeight));
    HostUseComparableStyle();
    if (!WindowCreate(DisplayWidth, DisplayHeight, WindowMessages, &error) ||
        !BackendsInit(WindowHandle(), WindowDevice(), WindowDeviceContext()))
    {
        std::fprintf(stderr, "no Direct3D 11 window: %s\n",
                     error.empty() ? "the back ends' Init failed" : error.c_str());
        return 1;
    }
    int exit_code = 0;
    for (const std::string& step : steps)
    {
        LastStep = step.c_str();
        if (!RunHostStep(Steps, step))
        {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            exit_code = 2;
            break;
        }
        std::fflush(stdout);
    }
    // As a host does, ModUnInit comes before the unload even when the steps left it out.
    if (ModuleInitialised)
        HostModUnInit();
    LastStep = "the back ends' shutdown";
    BackendsShutdown();
    LastStep = "the window's end";
    WindowDestroy();
    HostUnloadModule();
    LastStep = "the context's end";
    HostDestroyContext();
    LastStep = "the exit";
    return exit_code;
}
