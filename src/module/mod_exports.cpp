// The three functions the overlay host calls. Each first makes the host's Dear ImGui context
// current and points this library's ImGui allocator at the host's heap, because this library's
// Dear ImGui globals are its own; each returns 0, and no exception ever leaves into the host.
// A host whose context does not look like this build's gets a module that does nothing.
#include "feed/feed_worker.h"
#include "host/host_guard.h"
#include "host/host_heap.h"
#include "host/imgui_assert_report.h"
#include "host/overlay_fonts.h"
#include "platform/module_export.h"
#include "platform/platform.h"
#include "settings/color_map.h"
#include "settings/settings_file.h"
#include "state/module_state.h"
#include "table/meter_table.h"
#include "view/meter_table_draw.h"
#include "view/overlay_window.h"

#include <imgui.h>

#include <string>

namespace
{
// Where the module stands between ModInit and ModUnInit, and where its fonts went. The fonts'
// policy:
//
//   ModInit's check       the fonts                        ModRender           ModUnInit
//   refused               none                             nothing             nothing
//   fits                  into the atlas now               checks the frame    saves, stops
//   fits, 1.92, no fonts  wait for the first frame         checks, adds them   the same
//   frame refused         stay where ModInit put them      nothing             nothing
//
// The host builds its atlas before the first frame, so the fonts go in at ModInit, where the check
// has seen the atlas's layout and the host's own fonts. From 1.92 an atlas without fonts shows
// nothing of its records' layout: there, under a renderer that takes new textures, the fonts wait
// for the first frame that passes the check, when the host's default font is in. The worker
// waits for that frame too, so that nothing runs in a host refused there. The fonts that went in
// stay the host's: the atlas owns their data, and its loader is the host's own from its first
// build on, so nothing of the module's is left in it at the unload.
enum class Lifecycle
{
    Refused,                    // nothing of the module is in the host (also before ModInit)
    WaitingForTheFirstFrame,    // accepted at ModInit with the fonts in; no frame has passed yet
    FontsWaitForTheFirstFrame,  // the same, the fonts waiting for the first frame to pass
    Running,                    // a frame passed: the fonts are in, the worker runs, the module draws
};
Lifecycle Stage = Lifecycle::Refused;

// A font probe that fails for another reason than a missing file costs glyphs, not the meter.
void AddFonts(void (*add)(const std::wstring&, const std::wstring&))
{
    try
    {
        add(PlatformWindowsDirectory(), PlatformExecutablePath());
    }
    catch (...)
    {
    }
}

// The first frame that passes the check: the waiting fonts go in and the worker starts.
void StartRunning()
{
    if (Stage == Lifecycle::FontsWaitForTheFirstFrame)
        AddFonts(AddOverlayFontsInFrame);
    Stage = Lifecycle::Running;
    try
    {
        StartFeedWorker();
    }
    catch (...)
    {
        // A thread that cannot be created costs the connection, not the frame.
    }
}

void DrawFrame()
{
    try
    {
        DrawOverlayFrame();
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
    // columns and worker the module then draws nothing and leaves mod.json alone.
    Stage = Lifecycle::Refused;
    if (!CheckHostContext(context))
        return 0;
    UseHostHeap();
    if (OverlayFontsWaitForTheFirstFrame())
        Stage = Lifecycle::FontsWaitForTheFirstFrame;
    else
    {
        Stage = Lifecycle::WaitingForTheFirstFrame;
        AddFonts(AddOverlayFonts);
    }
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
    switch (Stage)
    {
    case Lifecycle::Refused: return 0;
    case Lifecycle::WaitingForTheFirstFrame:
    case Lifecycle::FontsWaitForTheFirstFrame:
        // Before anything is drawn, until it has decided: a host frame with the fonts built and the
        // host's first draw lists written shows what ModInit could not see.
        switch (CheckHostFrame(context))
        {
        case FrameCheck::Refused: Stage = Lifecycle::Refused; return 0;
        case FrameCheck::Undecided: return 0;
        case FrameCheck::Fits: break;
        }
        UseHostHeap();
        StartRunning();
        DrawFrame();
        return 0;
    case Lifecycle::Running:
        UseHostHeap();
        DrawFrame();
        return 0;
    }
    return 0;
}

QUMO_EXPORT int ModUnInit(ImGuiContext* context)
{
    ImGui::SetCurrentContext(context);
    switch (Stage)
    {
    // The settings read in a host refused at its first frame are not the user's: mod.json stays
    // as it is.
    case Lifecycle::Refused: return 0;
    case Lifecycle::WaitingForTheFirstFrame:
    case Lifecycle::FontsWaitForTheFirstFrame:
    case Lifecycle::Running: break;
    }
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
    ReleaseMeterTableCache();
    return 0;
}
