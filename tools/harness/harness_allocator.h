// The test host's Dear ImGui allocator: the heap a host built with Microsoft's compiler uses.
#pragma once

#include "harness_compat/context_setup.h"

// The allocator the host creates its context with. On Windows the host allocates from the
// process heap, as the release UCRT's malloc does, and its free aborts the process when a block
// does not belong to that heap: a module whose ImGui allocated elsewhere fails loudly. On POSIX
// none (both null): the host keeps ImGui's default malloc and free, the one heap of the process.
void HostAllocatorFunctions(HostAllocFunction* alloc, HostFreeFunction* free);

// Hands the host's ImGui free a block from this program's own C library malloc, which on Windows
// is not the process heap; the checked free must abort. Proves that the check can fail.
void HostFreeForeignBlock();
