// The three functions the overlay host calls. Each first makes the host's Dear ImGui context
// current and points this library's ImGui allocator at the host's heap, because this library's
// Dear ImGui globals are its own; each returns 0, and no exception ever leaves into the host.
// A host whose context does not look like this build's gets a module that does nothing.
#include "feed/feed_worker.h"
#include "host/host_guard.h"
#include "host/host_heap.h"
#include "host/overlay_fonts.h"
#include "platform/platform.h"
#include "settings/color_map.h"
#include "settings/settings_file.h"
#include "state/module_state.h"
#include "table/meter_table.h"
#include "view/meter_table_draw.h"
#include "view/overlay_window.h"

#include <imgui.h>

#if defined(_WIN32)
#define QUMO_EXPORT extern "C" __declspec(dllexport)
#else
#define QUMO_EXPORT extern "C" __attribute__((visibility("default")))
#endif

QUMO_EXPORT int ModInit(ImGuiContext* context)
{
    ImGui::SetCurrentContext(context);
    // Before anything reads or writes the context through this build's layout: in a host of
    // another Dear ImGui release every later step would corrupt or crash it. Without its fonts,
    // columns and worker the module then draws nothing and leaves mod.json alone.
    if (!CheckHostContext(context))
        return 0;
    UseHostHeap();
    try
    {
        // A font probe that fails for another reason than a missing file costs glyphs, not the meter.
        AddOverlayFonts(PlatformWindowsDirectory(), PlatformExecutablePath());
    }
    catch (...)
    {
    }
    try
    {
        AddDefaultColumns(MeterTable.columns);
        AddDefaultColors();
        CopyPortTextIntoBuffer(DefaultPort);
        LoadSettings();
        StartFeedWorker();
    }
    catch (...)
    {
        // Only allocation or thread-creation failures get here; the host must not see them.
    }
    return 0;
}

QUMO_EXPORT int ModRender(ImGuiContext* context)
{
    ImGui::SetCurrentContext(context);
    if (!HostContextFits)
        return 0;
    UseHostHeap();
    try
    {
        DrawOverlayFrame();
    }
    catch (...)
    {
    }
    return 0;
}

QUMO_EXPORT int ModUnInit(ImGuiContext* context)
{
    ImGui::SetCurrentContext(context);
    if (!HostContextFits)
        return 0;  // the settings read at no ModInit are not the user's: mod.json stays as it is
    UseHostHeap();
    try
    {
        SaveSettings();
    }
    catch (...)
    {
    }
    try
    {
        StopFeedWorker();
    }
    catch (...)
    {
    }
    ReleaseOverlayFonts();
    ReleaseMeterTableCache();
    return 0;
}
