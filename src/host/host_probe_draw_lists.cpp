// The probe of the windows' draw lists (see host_probe_checks.h).
#include "host/host_probe_checks.h"

#include "imgui_compat/imgui_features.h"

namespace
{
// A draw list's shared data must be the context's, where the release has one.
const void* SharedDataOf(const ImDrawList& list)
{
#if QUMO_IMGUI_HAS_DRAW_LIST_SHARED_DATA
    return list._Data;
#else
    (void)list;
    return nullptr;
#endif
}
}  // namespace

bool CheckWindowDrawList(Probe& probe, const void* window_address, const void* shared)
{
    HostCopy<ImGuiWindow> window;
    HostCopy<ImDrawList> list;
    if (!probe.Check("Windows[i]", window.Read(window_address)) ||
        !probe.Check("Windows[i].DrawList", list.Read(window->DrawList)) ||
        !probe.Check("DrawList.IdxBuffer", VectorHeaderFits(list->IdxBuffer)) ||
        !probe.Check("DrawList.VtxBuffer", VectorHeaderFits(list->VtxBuffer)) ||
        !probe.Check("DrawList._Data", shared == nullptr || SharedDataOf(*list) == shared))
        return false;
    if (list->IdxBuffer.Size == 0 || list->_IdxWritePtr == nullptr)
        return false;
    // The write pointer ends the indices in the host's ImDrawIdx; every index names a vertex.
    const auto written =
        reinterpret_cast<const char*>(list->_IdxWritePtr) - reinterpret_cast<const char*>(list->IdxBuffer.Data);
    if (!probe.Check("DrawList.IdxBuffer", written == static_cast<std::ptrdiff_t>(list->IdxBuffer.Size) *
                                                          static_cast<std::ptrdiff_t>(sizeof(ImDrawIdx))))
        return false;
    ImDrawIdx indices[4096];
    bool named = true;
    for (int first = 0; first < list->IdxBuffer.Size && named; first += 4096)
    {
        const int count = list->IdxBuffer.Size - first < 4096 ? list->IdxBuffer.Size - first : 4096;
        named =
            PlatformReadMemory(list->IdxBuffer.Data + first, indices, sizeof(ImDrawIdx) * static_cast<size_t>(count));
        for (int i = 0; i < count && named; ++i)
            named = static_cast<long long>(indices[i]) < list->VtxBuffer.Size;
    }
    probe.Check("DrawList.IdxBuffer", named);
    return true;
}
