// Host core: module loading, the host's context and the frame loop.
#include "harness/harness_core.h"

#include "harness/harness_allocator.h"
#include "harness_compat/context_setup.h"

#include <imgui.h>

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace
{
using ModEntry = int (*)(ImGuiContext*);

// One module and one context per process. The three entries point into the loaded module, so they
// are valid only while module is set and are cleared together with it.
struct HostState
{
    void* module = nullptr;
    ModEntry init = nullptr;
    ModEntry render = nullptr;
    ModEntry uninit = nullptr;
    ImGuiContext* context = nullptr;
    std::chrono::nanoseconds last_render_time{ 0 };
};
HostState Host;

void* LoadLibraryByPath(const std::string& path, std::string* error)
{
#if defined(_WIN32)
    // Length -1 makes the count include the terminating null, which the string then holds as well;
    // a failed conversion reports 0, and the buffer keeps one null character so that the path is
    // empty.
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
    // A split build's core is found beside the module's own file, as a front module loads it; the
    // loader takes the module's folder from a path with backslashes only.
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    void* handle = reinterpret_cast<void*>(LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!handle && error)
        *error = "LoadLibraryExW failed with error " + std::to_string(GetLastError());
#else
    // RTLD_NOW resolves every function at load, so a missing symbol fails here with a reason
    // instead of in the middle of a frame. RTLD_LOCAL keeps the module's symbols from serving
    // libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error)
        *error = dlerror();
#endif
    return handle;
}

ModEntry FindExport(const char* name)
{
#if defined(_WIN32)
    return reinterpret_cast<ModEntry>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(Host.module), name)));
#else
    return reinterpret_cast<ModEntry>(dlsym(Host.module, name));
#endif
}
}  // namespace

bool HostLoadModule(const std::string& path, std::string* error)
{
    Host.module = LoadLibraryByPath(path, error);
    if (!Host.module)
        return false;
    Host.init = FindExport("ModInit");
    Host.render = FindExport("ModRender");
    Host.uninit = FindExport("ModUnInit");
    if (Host.init && Host.render && Host.uninit)
        return true;
    if (error)
        *error = "the module lacks ModInit, ModRender or ModUnInit";
    // Unloading also clears the entries that were found, so a failed load leaves the same state as
    // no load.
    HostUnloadModule();
    return false;
}

void HostUnloadModule()
{
    // With nothing loaded this does nothing, so a second call is harmless.
    if (!Host.module)
        return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(Host.module));
#else
    dlclose(Host.module);
#endif
    Host.module = nullptr;
    // These would point into unmapped code. A null render also lets HostFrame go on drawing frames
    // without a module.
    Host.init = Host.render = Host.uninit = nullptr;
}

ImGuiContext* HostCreateContext(float width, float height)
{
    HostAllocFunction alloc = nullptr;
    HostFreeFunction free = nullptr;
    HostAllocatorFunctions(&alloc, &free);
    Host.context = HostCreateImGuiContext(alloc, free);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.IniFilename = nullptr;  // the window-settings store lives in memory only
    return Host.context;
}

void HostDestroyContext()
{
    HostDestroyImGuiContext(Host.context);
    Host.context = nullptr;
}

int HostModInit()
{
    // Needs a loaded module and a created context. The module may leave another context current,
    // so the host's is selected again before the atlas is built.
    const int result = Host.init(Host.context);
    ImGui::SetCurrentContext(Host.context);
    HostBuildFontAtlas();
    return result;
}

int HostFrame(float delta_seconds, void (*host_drawing)())
{
    ImGui::SetCurrentContext(Host.context);
    ImGui::GetIO().DeltaTime = delta_seconds;
    ImGui::NewFrame();
    if (host_drawing)
        host_drawing();
    // The clock starts after the host's own drawing and stops before Render, so neither counts
    // towards the module's time.
    const auto render_start = std::chrono::steady_clock::now();
    const int result = Host.render ? Host.render(Host.context) : 0;  // no module: the host's own frame
    Host.last_render_time = std::chrono::steady_clock::now() - render_start;
    ImGui::SetCurrentContext(Host.context);
    ImGui::Render();
    HostAnswerTextureRequests();
    return result;
}

int HostFrameWithModRenderOutside(float delta_seconds)
{
    ImGui::SetCurrentContext(Host.context);
    ImGui::GetIO().DeltaTime = delta_seconds;
    ImGui::NewFrame();
    ImGui::Render();
    HostAnswerTextureRequests();
    // Unlike HostFrame, this needs a loaded module, and it leaves the last measured render time
    // unchanged.
    const int result = Host.render(Host.context);
    ImGui::SetCurrentContext(Host.context);
    return result;
}

std::chrono::nanoseconds HostLastModRenderTime()
{
    return Host.last_render_time;
}

int HostModUnInit()
{
    // The module still gets the host's context here, so this call comes before HostDestroyContext
    // and HostUnloadModule.
    const int result = Host.uninit(Host.context);
    ImGui::SetCurrentContext(Host.context);
    return result;
}
