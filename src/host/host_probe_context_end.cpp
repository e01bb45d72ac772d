// The probe of the fields late in the host's context (see host_probe_checks.h).
#include "host/host_probe_checks.h"

#include "imgui_compat/imgui_features.h"

#include <cmath>
#include <type_traits>

namespace
{
// The frame-rate ring: its entries are frame times, the accumulator their sum, the index within
// the ring and (from 1.83) the count of entries filled.
void CheckFramerateRing(Probe& probe, const ImGuiContext& g)
{
    const int size = static_cast<int>(sizeof(g.FramerateSecPerFrame) / sizeof(g.FramerateSecPerFrame[0]));
    double sum = 0.0;
    bool times = true;
    for (float entry : g.FramerateSecPerFrame)
    {
        // A frame time is 0 (not yet filled) or above 1e-7 s; the bits of a small integer are not.
        times = times && (entry == 0.0f || (entry >= 1e-7f && entry <= 3600.0f));
        sum += entry;
    }
    probe.Check("FramerateSecPerFrame", times);
    probe.Check("FramerateSecPerFrameIdx", g.FramerateSecPerFrameIdx >= 0 && g.FramerateSecPerFrameIdx < size);
#if QUMO_IMGUI_HAS_FRAMERATE_COUNT
    probe.Check("FramerateSecPerFrameCount", g.FramerateSecPerFrameCount >= 0 && g.FramerateSecPerFrameCount <= size);
#endif
    // The accumulator adds each new entry and takes away the one it replaces, in floats.
    const float accum = g.FramerateSecPerFrameAccum;
    probe.Check("FramerateSecPerFrameAccum",
                InRange(accum, 0.0f, 3600.0f * size) && std::fabs(accum - sum) <= 1e-3 + 1e-4 * sum);
}

// The explicit capture requests: -1 (none), 0 or 1. 1.49 to 1.51 name them Capture*, later
// releases WantCapture*, and 1.52 added WantTextInputNextFrame.
bool IsRequest(int value)
{
    return value >= -1 && value <= 1;
}
// Before the host's first frame nothing has made a request yet, so each holds the constructor's -1:
// a context of another release whose later part lies over zeros (1.50's tooltip buffer under
// 1.51's layout) shows 0 there.
bool IsRequest(int value, int frame_count)
{
    return frame_count == 0 ? value == -1 : IsRequest(value);
}
void CheckNextFrameRequests(Probe& probe, const ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_WANT_CAPTURE_NEXT_FRAME
    probe.Check("WantCaptureMouseNextFrame", IsRequest(g.WantCaptureMouseNextFrame, g.FrameCount));
    probe.Check("WantCaptureKeyboardNextFrame", IsRequest(g.WantCaptureKeyboardNextFrame, g.FrameCount));
    probe.Check("WantTextInputNextFrame", IsRequest(g.WantTextInputNextFrame, g.FrameCount));
#else
    probe.Check("CaptureMouseNextFrame", IsRequest(g.CaptureMouseNextFrame, g.FrameCount));
    probe.Check("CaptureKeyboardNextFrame", IsRequest(g.CaptureKeyboardNextFrame, g.FrameCount));
#endif
}

// TempBuffer is a vector from 1.88 (a fixed array before, which has nothing to check).
void CheckTempBuffer(Probe& probe, const ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_TEMP_BUFFER_VECTOR
    probe.Check("TempBuffer", VectorHeaderFits(g.TempBuffer));
#else
    (void)probe;
    (void)g;
#endif
}

// Constants the context keeps past its input text state, which a 32-bit ImWchar grows: a context
// whose later part is seen a few bytes off shows other values here even when it is fresh and
// mostly zeros. The drag speed ratio is 1/100 in every release, set by the context alone.
void CheckLaterConstants(Probe& probe, const ImGuiContext& g)
{
    probe.Check("DragSpeedDefaultRatio", g.DragSpeedDefaultRatio == 1.0f / 100.0f);
}

// Whether the settings were loaded (from 1.60): a bool, 0 or 1. 1.79 put the decimal point
// (below) where 1.78 keeps it. 1.79 to 1.89.8 keep the locale's decimal point in the context, '.'
// until the host sets its own: a visible character, never the 0 or 1 of a bool that another
// release keeps there.
void CheckSettingsFlags(Probe& probe, const ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_SETTINGS_LOADED
    probe.Flag("SettingsLoaded", g.SettingsLoaded);
#endif
#if QUMO_IMGUI_HAS_LOCALE_DECIMAL_POINT
    probe.Check("PlatformLocaleDecimalPoint", static_cast<unsigned char>(g.PlatformLocaleDecimalPoint) >= 0x20);
#endif
    (void)probe;
    (void)g;
}

// The context registers its settings handlers when it is initialised, the windows' first ("Window"),
// from 1.53.
void CheckSettingsHandlers(Probe& probe, const ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_SETTINGS_HANDLERS
    // Before 1.60 the first NewFrame registers them (Initialized tells), from 1.60 the context's creation.
    unsigned char initialized = 0;
    std::memcpy(&initialized, &g.Initialized, 1);
    if (!probe.Check("Initialized", initialized <= 1) ||
        !probe.Check("SettingsHandlers",
                     VectorHeaderFits(g.SettingsHandlers) &&
                         (initialized ? g.SettingsHandlers.Size >= 1 : g.SettingsHandlers.Size == 0)) ||
        g.SettingsHandlers.Size == 0)
        return;
    using Handler = std::remove_cv_t<std::remove_reference_t<decltype(g.SettingsHandlers.Data[0])>>;
    HostCopy<Handler> handler;
    char name[sizeof("Window")] = {};
    probe.Check("SettingsHandlers[0].TypeName", handler.Read(g.SettingsHandlers.Data) && handler->TypeName &&
                                                    PlatformReadMemory(handler->TypeName, name, sizeof(name)) &&
                                                    std::memcmp(name, "Window", sizeof(name)) == 0);
#else
    (void)probe;
    (void)g;
#endif
}
}  // namespace

void CheckContextEnd(Probe& probe, const ImGuiContext& g)
{
    CheckLaterConstants(probe, g);
    CheckSettingsFlags(probe, g);
    CheckSettingsHandlers(probe, g);
    CheckFramerateRing(probe, g);
    CheckNextFrameRequests(probe, g);
    CheckTempBuffer(probe, g);
}
