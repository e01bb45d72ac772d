// A cheap look at the host's Dear ImGui context before the module touches it: does it look like a
// context of the release and configuration this build was compiled against?
#pragma once

#include <cstddef>

struct ImGuiContext;

// How far into the context the probe reads at most: every supported release's context is larger
// (the smallest, 1.91.5's, has 10456 bytes), so no read leaves the host's allocation.
constexpr std::ptrdiff_t HostContextReadableBytes = 10 * 1024;

// Reads, through this build's layout, a few IO and Style fields that every real context of its
// release keeps within known ranges (and IO.Ctx, which names the context itself where the release
// has it). Returns nullptr when all are in range, otherwise the name of the first field found out
// of range, such as "IO.KeyRepeatDelay". Only reads: no pointer in the context is followed, and
// a field that lies beyond HostContextReadableBytes in this build's layout is not read (in 1.87
// to 1.91.0 the legacy key arrays in IO push all of Style there).
// A context of another release puts other fields, or other bytes of them, where this build
// expects these, which is what the ranges see. A configuration that changes only structures
// further in (a 32-bit ImWchar or ImDrawIdx) leaves them in place and cannot be seen this way.
const char* HostContextMismatch(const ImGuiContext* context);
