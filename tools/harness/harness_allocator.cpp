// The test host's Dear ImGui allocator, checked on Windows (see host_allocator.h).
#include "harness/harness_allocator.h"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>

namespace
{
void* ProcessHeapAlloc(size_t size, void* /*user_data*/)
{
    return HeapAlloc(GetProcessHeap(), 0, size);
}

void CheckedProcessHeapFree(void* block, void* /*user_data*/)
{
    // Freeing null is legal, and HeapValidate given null would check the whole heap instead of one
    // block.
    if (!block)
        return;
    if (!HeapValidate(GetProcessHeap(), 0, block))
    {
        std::fprintf(stderr, "host: ImGui block %p was not allocated from the process heap\n", block);
        // abort need not flush open streams, so the message is pushed out first.
        std::fflush(stderr);
        std::abort();
    }
    HeapFree(GetProcessHeap(), 0, block);
}
}  // namespace

void HostAllocatorFunctions(HostAllocFunction* alloc, HostFreeFunction* free)
{
    *alloc = ProcessHeapAlloc;
    *free = CheckedProcessHeapFree;
}
#else
void HostAllocatorFunctions(HostAllocFunction* alloc, HostFreeFunction* free)
{
    *alloc = nullptr;
    *free = nullptr;
}
#endif

void HostFreeForeignBlock()
{
    // MemFree goes through the free function installed in ImGui, so on Windows this block reaches
    // HeapValidate; on POSIX malloc and free match and nothing aborts.
    ImGui::MemFree(std::malloc(64));
}
