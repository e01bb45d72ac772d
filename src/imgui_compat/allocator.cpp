// This binary's Dear ImGui allocator per release (see allocator.h).
#include "imgui_compat/allocator.h"

#include "imgui_compat/imgui_version.h"

#define QUMO_IMGUI_ALLOCATOR_IN_CONTEXT (QUMO_IMGUI_VERSION_NUM < 16000)

bool ImGuiAllocatorInContext()
{
    return QUMO_IMGUI_ALLOCATOR_IN_CONTEXT;
}

void UseImGuiAllocator(ImGuiAllocFunction alloc, ImGuiFreeFunction free)
{
#if QUMO_IMGUI_ALLOCATOR_IN_CONTEXT
    (void)alloc;
    (void)free;
#else
    ImGui::SetAllocatorFunctions(alloc, free);
#endif
}
