// The description of the Dear ImGui build, for the module's messages and for tests.
#include "imgui_compat/imgui_version.h"

#include <cstdio>

// qumo.dll's version resource names the build with what CMake read from the headers
// (cmake/imgui_description.cmake); a header it read wrongly stops the build here.
namespace
{
constexpr bool SameText(const char* a, const char* b)
{
    return *a == *b && (*a == '\0' || SameText(a + 1, b + 1));
}
}  // namespace
static_assert(SameText(QUMO_DESCRIBED_IMGUI_HEADER_VERSION, IMGUI_VERSION),
              "the version resource was made from another Dear ImGui release");

// Where the number comes from the header's text (before 1.63), it lies between the releases that
// the macros each release added tell apart.
#if !defined(IMGUI_VERSION_NUM)
#if defined(IMGUI_IMPL_API)
#define QUMO_IMGUI_MACRO_RELEASES 16200, 16300
#elif defined(IMGUI_CHECKVERSION)
#define QUMO_IMGUI_MACRO_RELEASES 16100, 16200
#elif defined(IM_NEW)
#define QUMO_IMGUI_MACRO_RELEASES 16000, 16100
#elif defined(IMGUI_PAYLOAD_TYPE_COLOR_3F)
#define QUMO_IMGUI_MACRO_RELEASES 15300, 16000
#elif defined(IM_FMTARGS)
#define QUMO_IMGUI_MACRO_RELEASES 15200, 15300
#elif defined(IM_COL32_R_SHIFT)
#define QUMO_IMGUI_MACRO_RELEASES 15000, 15200  // 1.50 and 1.51
#else
#define QUMO_IMGUI_MACRO_RELEASES 14900, 15000
#endif
namespace
{
constexpr bool Within(int value, int low, int high)
{
    return value >= low && value < high;
}
constexpr bool EndsWith(const char* text, const char* end, int text_length, int end_length)
{
    return text_length >= end_length && (end_length == 0 || (text[text_length - 1] == end[end_length - 1] &&
                                                             EndsWith(text, end, text_length - 1, end_length - 1)));
}
// A tree between releases ("1.62 WIP", read as 1.62's number less one) may have the macros of the
// release before it or already those of the release it leads to.
constexpr bool BetweenReleases = EndsWith(IMGUI_VERSION, " WIP", sizeof(IMGUI_VERSION) - 1, 4);
constexpr bool MacrosAllow(int number, int low, int high)
{
    return BetweenReleases ? Within(number + 1, low, high + 1) : Within(number, low, high);
}
}  // namespace
static_assert(MacrosAllow(QUMO_IMGUI_VERSION_NUM, QUMO_IMGUI_MACRO_RELEASES),
              "the release number read from imgui.h is not the one its macros give");
#endif
static_assert(QUMO_DESCRIBED_IMGUI_DOCKING == QUMO_IMGUI_DOCKING, "the version resource says otherwise about docking");
static_assert(QUMO_DESCRIBED_IMWCHAR_BITS == sizeof(ImWchar) * 8, "the version resource names another ImWchar size");
static_assert(QUMO_DESCRIBED_IMDRAWIDX_BITS == sizeof(ImDrawIdx) * 8,
              "the version resource names another ImDrawIdx size");

const char* ImGuiBuildDescription()
{
    static char text[160];
    if (text[0] == '\0')
        std::snprintf(text, sizeof(text), "%s%s, ImWchar %d-bit, ImDrawIdx %d-bit", QUMO_DESCRIBED_IMGUI_RELEASE,
                      QUMO_IMGUI_DOCKING ? " (docking)" : "", static_cast<int>(sizeof(ImWchar) * 8),
                      static_cast<int>(sizeof(ImDrawIdx) * 8));
    return text;
}
