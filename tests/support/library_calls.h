// Two calls into Dear ImGui counted, for the tests that check what a frame does with its rows
// rather than what it draws: text measured (ImGui::CalcTextSize) and draw-list space reserved
// (ImDrawList::PrimReserve). The linker routes every call to them from outside the library's own
// file that defines them through the counters here (--wrap, tests/CMakeLists.txt), so a count
// holds the module's calls and the library's widgets' alike: compare counts of frames that draw
// the same widgets.
#pragma once

#include <cstdint>

struct LibraryCalls
{
    uint64_t text_measured = 0;
    uint64_t space_reserved = 0;
};

// The calls made so far.
LibraryCalls CountedLibraryCalls();
