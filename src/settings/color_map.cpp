// Colour texts and the built-in colours.
#include "settings/color_map.h"

#include "state/state_access.h"

#include <boost/algorithm/hex.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>

ImVec4 ColorFromHex(const std::string& text)
{
    // The whole text is decoded, and so validated, before any of it is used.
    std::string bytes;
    // Throws on a character that is no hex digit and on an odd number of digits, so no colour is
    // made from such text.
    boost::algorithm::unhex(text.begin(), text.end(), std::back_inserter(bytes));
    // Pads short input so the three reads below stay in range: "FF" becomes FF 00 00, pure red.
    // Longer input keeps its extra bytes, which nothing reads.
    bytes.resize(std::max<size_t>(bytes.size(), 3), '\0');
    // The casts matter where char is signed: FF would otherwise count as -1 instead of 255.
    return ImVec4(static_cast<unsigned char>(bytes[0]) / 255.0f, static_cast<unsigned char>(bytes[1]) / 255.0f,
                  static_cast<unsigned char>(bytes[2]) / 255.0f, 1.0f);
}

static unsigned char ChannelByte(float channel)
{
    const float scaled = channel * 255.0f;
    if (!(scaled > 0.0f))  // also NaN
        return 0;
    // Tested before the cast, because converting a float outside the integer's range is undefined;
    // infinity ends here too.
    if (scaled >= 255.0f)
        return 255;
    // Drops the fraction: 0.5 scales to 127.5 and gives 127, written as 7F.
    return static_cast<unsigned char>(static_cast<int32_t>(scaled));
}

std::string ColorToHex(const ImVec4& color)
{
    const unsigned char bytes[3] = { ChannelByte(color.x), ChannelByte(color.y), ChannelByte(color.z) };
    std::string text;
    // Each one-byte element gives two digits, hence six in all; alpha is left out.
    boost::algorithm::hex(std::begin(bytes), std::end(bytes), std::back_inserter(text));
    return text;
}

// ModInit calls this before LoadSettings, so the defaults are in place when the settings are read.
void AddDefaultColors()
{
    static const char* const defaults[][2] = {
        { "Pld", "7B9AA2" }, { "Gld", "7B9AA2" }, { "War", "A91A16" },         { "Mrd", "A91A16" }, { "Drk", "682531" },
        { "Mnk", "B38915" }, { "Pgl", "B38915" }, { "Drg", "3752D8" },         { "Lnc", "3752D8" }, { "Nin", "EE2E48" },
        { "Rog", "EE2E48" }, { "Brd", "ADC551" }, { "Arc", "ADC551" },         { "Mch", "148AA9" }, { "Blm", "674598" },
        { "Thm", "674598" }, { "Whm", "BDBDBD" }, { "Cnj", "BDBDBD" },         { "Smn", "32670B" }, { "Acn", "32670B" },
        { "Sch", "32307B" }, { "Ast", "B1561C" }, { "Limit Break", "FFBB00" }, { "YOU", "FF5722" },
    };
    for (const auto& entry : defaults)
        SetColor(entry[0], ColorFromHex(entry[1]));
}
