// The three functions the overlay host calls. Each first makes the host's Dear ImGui context
// current and points this library's ImGui allocator at the host's heap, because this library's
// Dear ImGui globals are its own; each returns 0, and no exception ever leaves into the host.
// A host whose context does not look like this build's gets a module that does nothing.
#include "feed/feed_worker.h"
#include "host/host_guard.h"
#include "host/host_heap.h"
#include "host/imgui_assert_report.h"
#include "host/overlay_fonts.h"
#include "platform/platform.h"
#include "settings/color_map.h"
#include "settings/settings_file.h"
#include "state/module_state.h"
#include "table/meter_table.h"
#include "view/meter_table_draw.h"
#include "view/overlay_window.h"

#include <imgui.h>

#include <string>

#if defined(_WIN32)
#define QUMO_EXPORT extern "C" __declspec(dllexport)
#else
#define QUMO_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace
{
// The fonts went into the host's atlas; a refusal at the first frame still hands the atlas back at
// ModUnInit, or the host's atlas would go on using this module's font loader after the unload (1.92).
bool FontsAdded = false;
// The fonts wait for the first frame that passes the check (1.92, an atlas without fonts at ModInit).
bool FontsWaitForTheFrame = false;

// A font probe that fails for another reason than a missing file costs glyphs, not the meter.
void AddFonts(void (*add)(const std::wstring&, const std::wstring&))
{
    FontsAdded = true;
    try
    {
        add(PlatformWindowsDirectory(), PlatformExecutablePath());
    }
    catch (...)
    {
    }
}
}  // namespace

QUMO_EXPORT int ModInit(ImGuiContext* context)
{
    ReportImGuiAsserts();
    ImGui::SetCurrentContext(context);
    // Before anything reads or writes the context through this build's layout: in a host of
    // another Dear ImGui release every later step would corrupt or crash it. Without its fonts,
    // columns and worker the module then draws nothing and leaves mod.json alone. The fonts go in
    // now, since the host builds its atlas before the first frame; the check has seen the atlas's
    // own layout and, where the host added fonts first, theirs. From 1.92 an atlas without fonts
    // shows nothing of its records' layout, and there, under a renderer that takes new textures,
    // the fonts wait for the first frame that passes the check, when the host's default font is in. The worker waits for that frame too,
    // so that nothing runs in a host refused there.
    FontsAdded = false;
    FontsWaitForTheFrame = false;
    if (!CheckHostContext(context))
        return 0;
    UseHostHeap();
    FontsWaitForTheFrame = OverlayFontsWaitForTheFirstFrame();
    if (!FontsWaitForTheFrame)
        AddFonts(AddOverlayFonts);
    try
    {
        AddDefaultColumns(MeterTable.columns);
        AddDefaultColors();
        CopyPortTextIntoBuffer(DefaultPort);
        LoadSettings();
    }
    catch (...)
    {
        // Only allocation failures get here; the host must not see them.
    }
    return 0;
}

QUMO_EXPORT int ModRender(ImGuiContext* context)
{
    ImGui::SetCurrentContext(context);
    if (!HostContextFits)
        return 0;
    // Before anything is drawn, until it has decided: a host frame with the fonts built and the
    // host's first draw lists written shows what ModInit could not see.
    const bool frame_checked_before = HostFrameChecked;
    if (!CheckHostFrame(context))
        return 0;
    UseHostHeap();
    if (!frame_checked_before)
    {
        if (FontsWaitForTheFrame)
            AddFonts(AddOverlayFontsInFrame);
        FontsWaitForTheFrame = false;
        try
        {
            StartFeedWorker();
        }
        catch (...)
        {
            // A thread that cannot be created costs the connection, not the frame.
        }
    }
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
    {
        // The settings read at no ModInit, or in a host refused at its first frame, are not the
        // user's: mod.json stays as it is.
        if (FontsAdded)
        {
            UseHostHeap();
            ReleaseOverlayFonts();
        }
        FontsAdded = false;
        return 0;
    }
    FontsAdded = false;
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
