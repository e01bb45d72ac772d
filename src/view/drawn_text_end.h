// How much of an outside text (a zone or a cell) the overlay measures and draws. Runs on the
// host's thread.
#pragma once

#include <cstddef>

// The overlay shows the start of a text only. Even at 2 pixels a character, 4096 bytes make a
// line wider than any screen, so a longer text looks the same drawn from its first 4096 bytes,
// while a frame's work no longer grows with what a server sends. The whole text stays in the table.
constexpr std::ptrdiff_t MaxDrawnTextBytes = 4096;

// The end of the part of [begin, end) that is drawn: end, or the last character boundary at
// or before begin + MaxDrawnTextBytes.
inline const char* DrawnTextEnd(const char* begin, const char* end)
{
    if (end - begin <= MaxDrawnTextBytes)
        return end;
    // A UTF-8 character has at most three continuation bytes; further back the text is not UTF-8
    // and is cut where it is.
    const char* cut = begin + MaxDrawnTextBytes;
    for (int back = 0; back < 3 && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80; ++back)
        --cut;
    return cut;
}
