// One heap with the host for the memory Dear ImGui allocates on the module's behalf.
#pragma once

// Points this library's Dear ImGui allocator at the heap the host's Dear ImGui uses. Every entry
// point calls it right after SetCurrentContext: ImGui 1.86 keeps the allocator functions in
// globals of each binary, not in the context, so the module's copy must be set by the module.
void UseHostHeap();
