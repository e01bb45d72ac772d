// Where a Dear ImGui release keeps its allocator functions, and setting this binary's own.
#pragma once

#include <cstddef>

using ImGuiAllocFunction = void* (*)(size_t size, void* user_data);
using ImGuiFreeFunction = void (*)(void* block, void* user_data);

// Through 1.53 the allocator belongs to the context: its IO record's MemAllocFn and MemFreeFn,
// set by whoever created it, so every binary working in a context allocates with that creator's
// functions. From 1.60 it belongs to each binary's copy of Dear ImGui (SetAllocatorFunctions).
bool ImGuiAllocatorInContext();

// Points this binary's Dear ImGui at alloc and free where the allocator is the binary's own.
// Where it is the context's, nothing is set: the host chose it when it created its context.
void UseImGuiAllocator(ImGuiAllocFunction alloc, ImGuiFreeFunction free);
