// The probe of the draw lists' shared data (see host_probe_checks.h).
#include "host/host_probe_checks.h"

#include "imgui_compat/imgui_features.h"

#include <cmath>

namespace
{
// The unit-circle table of the draw lists' shared data (CircleVtx12 from 1.53, ArcFastVtx from 1.76),
// against the one this build computes the same way. Its size changed between releases, so a
// context of another release shows other points, or other fields, where this build has them. A
// host compiled by another compiler may round a sine differently in its last bit, so the points
// must agree to 1e-5, far closer than any two different tables come.
template <typename Table>
bool SameTable(const Table& host, const Table& own)
{
    const size_t count = sizeof(Table) / sizeof(ImVec2);
    const ImVec2* a = reinterpret_cast<const ImVec2*>(&host);
    const ImVec2* b = reinterpret_cast<const ImVec2*>(&own);
    for (size_t i = 0; i < count; ++i)
        if (!(std::fabs(a[i].x - b[i].x) <= 1e-5f && std::fabs(a[i].y - b[i].y) <= 1e-5f))
            return false;
    return true;
}
}  // namespace

// The draw lists' shared data arrived in 1.53 (1.49 to 1.52 have none).
void CheckSharedData(Probe& probe, const ImGuiContext& g, const HostCopy<ImGuiContext>& copy)
{
#if QUMO_IMGUI_HAS_DRAW_LIST_SHARED_DATA
    static const ImDrawListSharedData own;  // this build's table, computed once by this build's constructor
    const ImDrawListSharedData& host = g.DrawListSharedData;
#if QUMO_IMGUI_HAS_ARC_FAST_VTX
    probe.Check("DrawListSharedData.ArcFastVtx", SameTable(host.ArcFastVtx, own.ArcFastVtx));
#else
    probe.Check("DrawListSharedData.CircleVtx12", SameTable(host.CircleVtx12, own.CircleVtx12));
#endif
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    probe.Check("DrawListSharedData.Context", host.Context == copy.HostAddressOf(g));
#endif
#endif
    (void)probe;
    (void)g;
    (void)copy;
}

// The host's address of the context's draw list shared data, or null where the release has none.
const void* SharedDataAddress(const HostCopy<ImGuiContext>& copy)
{
#if QUMO_IMGUI_HAS_DRAW_LIST_SHARED_DATA
    return copy.HostAddressOf(copy->DrawListSharedData);
#else
    (void)copy;
    return nullptr;
#endif
}
