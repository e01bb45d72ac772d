// The module's Dear ImGui allocates from the host's heap. On Windows that is the process heap:
// a host built with Microsoft's compiler gets malloc and free from the release UCRT, which
// allocates from GetProcessHeap(), while our own malloc (MinGW's msvcrt.dll) has a heap of its
// own. On POSIX there is one malloc per process, so ImGui's default already is the host's heap.
#include "host/host_heap.h"

#if defined(_WIN32)
#include "imgui_compat/allocator.h"

#include <windows.h>

namespace
{
void* HostHeapAlloc(size_t size, void* /*user_data*/)
{
    return HeapAlloc(GetProcessHeap(), 0, size);
}

void HostHeapFree(void* block, void* /*user_data*/)
{
    if (block)
        HeapFree(GetProcessHeap(), 0, block);
}
}  // namespace

void UseHostHeap()
{
    UseImGuiAllocator(HostHeapAlloc, HostHeapFree);
}
#else
void UseHostHeap() {}
#endif
