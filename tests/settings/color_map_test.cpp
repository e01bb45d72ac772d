// Colour texts in both directions, and the built-in colours.
#include "settings/color_map.h"
#include "state/module_state.h"

#include <gtest/gtest.h>

#include <vector>

// Checks colour texts against ImVec4 channels of byte / 255 in both directions, then the built-in
// entries that AddDefaultColors puts into the global ColorMap.
TEST(ColorFromHex, DecodesTheFirstThreeBytesWithOpaqueAlpha)
{
    struct Case
    {
        const char* text;
        int red, green, blue;
        const char* saved;
    };
    const Case cases[] = {
        { "7B9AA2", 123, 154, 162, "7B9AA2" },
        { "7b9aa2", 123, 154, 162, "7B9AA2" },  // lowercase is saved back in uppercase
        { "FF000080", 255, 0, 0, "FF0000" },    // bytes after the third are dropped, alpha stays 1
        { "FF", 255, 0, 0, "FF0000" },          // missing bytes count as 0
        { "", 0, 0, 0, "000000" },
        { "123456", 0x12, 0x34, 0x56, "123456" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const ImVec4 color = ColorFromHex(c.text);
        // Compared exactly, so the decoder must give the very float of byte / 255: "7B" is 7 * 16
        // + 11 = 123.
        EXPECT_EQ(color.x, c.red / 255.0f);
        EXPECT_EQ(color.y, c.green / 255.0f);
        EXPECT_EQ(color.z, c.blue / 255.0f);
        EXPECT_EQ(color.w, 1.0f);
        EXPECT_EQ(ColorToHex(color), c.saved);
    }
}

TEST(ColorFromHex, RejectsMalformedText)
{
    // An odd number of digits throws even when three whole bytes come before the extra one, as in
    // "0000000".
    for (const char* text : { "#FF0000", "FF00GG", "FFF", "FF0000G", "0000000" })
    {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(ColorFromHex(text));
    }
}

TEST(ColorToHex, ClampsChannelsAndRoundTripsEveryByte)
{
    // -0.5 becomes 00 and 1.5 becomes FF; 0.5 * 255 = 127.5 gives 7F (127), not 80.
    EXPECT_EQ(ColorToHex(ImVec4(-0.5f, 1.5f, 0.5f, 0.25f)), "00FF7F");
    // Cutting off the fraction would lose 1 wherever k / 255 * 255 fell just below k, so all 256
    // bytes are tried.
    for (int k = 0; k < 256; ++k)
    {
        const float channel = k / 255.0f;
        const std::string text = ColorToHex(ImVec4(channel, channel, channel, 1.0f));
        EXPECT_EQ(std::stoi(text.substr(0, 2), nullptr, 16), k);
    }
}

TEST(AddDefaultColors, FillsTwentyFourEntriesInKeyOrder)
{
    // The map is shared by the whole process; entries left in it would show up among the keys
    // below.
    ColorMap.clear();
    AddDefaultColors();
    std::vector<std::string> keys;
    for (const auto& entry : ColorMap)
        keys.push_back(entry.first);
    const std::vector<std::string> expected = {
        "Acn", "Arc", "Ast", "Blm", "Brd", "Cnj", "Drg", "Drk", "Gld", "Limit Break", "Lnc", "Mch",
        "Mnk", "Mrd", "Nin", "Pgl", "Pld", "Rog", "Sch", "Smn", "Thm", "War",         "Whm", "YOU",
    };
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(ColorToHex(ColorMap.at("Limit Break")), "FFBB00");
    EXPECT_EQ(ColorToHex(ColorMap.at("Pld")), "7B9AA2");
    // Keys are case-sensitive.
    EXPECT_EQ(ColorMap.count("pld"), 0u);
}
