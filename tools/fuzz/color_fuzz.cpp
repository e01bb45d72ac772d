// libFuzzer target: any text as a colour of mod.json's colour map. Malformed hex is the error the
// settings load swallows; a colour that decodes must be opaque, within 0..1, and read back as
// itself from the text that saving it writes.
#include "settings/color_map.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace
{
bool InUnitRange(float channel)
{
    return channel >= 0.0f && channel <= 1.0f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImVec4 color;
    try
    {
        color = ColorFromHex(std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const std::exception&)
    {
        return 0;
    }
    if (color.w != 1.0f || !InUnitRange(color.x) || !InUnitRange(color.y) || !InUnitRange(color.z))
        __builtin_trap();
    const std::string saved = ColorToHex(color);
    const ImVec4 reread = ColorFromHex(saved);
    if (saved.size() != 6 || reread.x != color.x || reread.y != color.y || reread.z != color.z)
        __builtin_trap();
    return 0;
}
