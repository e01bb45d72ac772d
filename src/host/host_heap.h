// One heap with the host for the memory Dear ImGui allocates on the module's behalf.
#pragma once

// Points this library's Dear ImGui allocator at the heap the host's Dear ImGui uses. Every entry
// point calls it right after SetCurrentContext: from 1.60 Dear ImGui keeps the allocator functions
// in globals of each binary, not in the context, so the module's copy must be set by the module.
// Releases that keep them in the context already allocate with the host's choice.
void UseHostHeap();
