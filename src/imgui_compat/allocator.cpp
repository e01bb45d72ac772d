// This binary's Dear ImGui allocator per release (see allocator.h).
#include "imgui_compat/allocator.h"

#include "imgui_compat/imgui_features.h"

bool ImGuiAllocatorInContext()
{
    return !QUMO_IMGUI_HAS_SET_ALLOCATOR_FUNCTIONS;
}

void UseImGuiAllocator(ImGuiAllocFunction alloc, ImGuiFreeFunction free)
{
#if QUMO_IMGUI_HAS_SET_ALLOCATOR_FUNCTIONS
    ImGui::SetAllocatorFunctions(alloc, free);
#else
    (void)alloc;
    (void)free;
#endif
}
