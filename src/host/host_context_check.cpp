// The host context probe. Every read goes through PlatformReadMemory into a copy of the module's
// own (HostCopy), so that a context of another release, smaller than this build's or with other
// bytes where this build keeps pointers, gives a field's name and never a fault.
//
// Between releases the IO record's head was reordered (1.60 put the configuration flags before
// the display size, KeyMap left it in 1.87, the mouse and key timings moved behind the
// configuration bools by 1.89.9, the framebuffer scale moved up in 1.92) and by 1.92.9b the
// context holds fields before IO, so a context of another release shows this build flags, counts
// and pointers where it expects times, distances and scales. Neighbouring releases often share
// that head while the structures behind it differ, which the fields at the end of the context, the
// shared draw data, the font atlas and the frame's draw lists tell apart.
#include "host/host_context_check.h"

#include "host/host_probe_checks.h"

#include <vector>

namespace
{
void CheckContext(Probe& probe, const HostCopy<ImGuiContext>& copy)
{
    const ImGuiContext& g = *copy;
    CheckIoAndStyle(probe, g, copy.HostAddressOf(g));
    CheckContextEnd(probe, g);
    CheckSharedData(probe, g, copy);
    if (!probe.Failed())
        CheckFontAtlas(probe, g, copy);
}
}  // namespace

const char* HostContextMismatch(const ImGuiContext* context, int* checks_passed)
{
    Probe probe;
    HostCopy<ImGuiContext> copy;
    if (probe.Check("ImGuiContext", copy.Read(context)))
        CheckContext(probe, copy);
    if (checks_passed)
        *checks_passed = probe.Passed();
    return probe.Mismatch();
}

const char* HostFrameMismatch(const ImGuiContext* context, bool* decided)
{
    *decided = true;
    Probe probe;
    HostCopy<ImGuiContext> copy;
    if (!probe.Check("ImGuiContext", copy.Read(context)))
        return probe.Mismatch();
    CheckContext(probe, copy);
    if (probe.Failed())
        return probe.Mismatch();
    const ImGuiContext& g = *copy;
    if (!probe.Check("Windows", VectorHeaderFits(g.Windows) && g.Windows.Size <= MostListed))
        return probe.Mismatch();
    std::vector<ImGuiWindow*> windows(static_cast<size_t>(g.Windows.Size));
    if (!probe.Check("Windows", PlatformReadMemory(g.Windows.Data, windows.data(), windows.size() * sizeof(void*))))
        return probe.Mismatch();
    bool written = false;
    for (ImGuiWindow* window : windows)
        if (!probe.Failed())
            written = CheckWindowDrawList(probe, window, SharedDataAddress(copy)) || written;
    *decided = written || probe.Failed();
    return probe.Mismatch();
}
