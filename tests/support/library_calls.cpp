// The counted calls (see library_calls.h): the wrapped symbols and their real definitions.
#include "support/library_calls.h"

#include <imgui.h>

namespace
{
// Starts at zero and only grows, so a test takes the difference of two readings. The increments
// are plain, which needs the calls to come from one thread.
LibraryCalls Calls;
}

// C linkage keeps these names as written, so they match the linker's __wrap_ and __real_ symbols;
// the mangled rest encodes the parameter types, which must stay as declared.
extern "C"
{
    ImVec2 __real__ZN5ImGui12CalcTextSizeEPKcS1_bf(const char* text, const char* text_end, bool hide_after_double_hash,
                                                   float wrap_width);
    void __real__ZN10ImDrawList11PrimReserveEii(ImDrawList* draw_list, int index_count, int vertex_count);

    ImVec2 __wrap__ZN5ImGui12CalcTextSizeEPKcS1_bf(const char* text, const char* text_end, bool hide_after_double_hash,
                                                   float wrap_width)
    {
        ++Calls.text_measured;
        return __real__ZN5ImGui12CalcTextSizeEPKcS1_bf(text, text_end, hide_after_double_hash, wrap_width);
    }

    void __wrap__ZN10ImDrawList11PrimReserveEii(ImDrawList* draw_list, int index_count, int vertex_count)
    {
        ++Calls.space_reserved;
        __real__ZN10ImDrawList11PrimReserveEii(draw_list, index_count, vertex_count);
    }
}

LibraryCalls CountedLibraryCalls()
{
    return Calls;
}
