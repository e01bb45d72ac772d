// What a draw list's output depends on beyond the caller's own inputs, as comparable numbers: the
// font, its atlas and glyphs, the draw list's state and the style's tessellation. Runs on the
// host's thread inside a window.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <vector>

// Appends a float's bits, so that keys compare floats bit for bit.
void AppendFloat(std::vector<uint32_t>& key, float value);

// Appends the current font, its size and atlas: the font's identity (from 1.92 also the baked
// size), the atlas texture, the white pixel's and the baked lines' texture coordinates.
void AppendFontKey(std::vector<uint32_t>& key);

// Appends the glyph the current font draws for `c` (the fallback where it has none): its advance,
// corners and texture coordinates. From 1.92 these move whenever the atlas grows or is repacked,
// and a glyph not loaded yet is keyed as such, not loaded by the look-up.
void AppendGlyphKey(std::vector<uint32_t>& key, unsigned int c);

// The code point at `begin`, decoded as the library's text drawing decodes it, and `begin` moved
// past it.
unsigned int NextTextChar(const char*& begin, const char* end);

// How far right of where a text is placed any of its glyphs can begin, as the draw list's text
// call draws it (its font, size and scale): its positive advances and its largest left edge,
// summed (a bound, not the place). False where the text holds a control character or a glyph not
// loaded.
bool TextGlyphReach(const ImDrawList* draw_list, const char* begin, const char* end, float& reach);

// Appends what shapes and text added to `draw_list` next depend on besides their places and its
// clip rectangle: its anti-aliasing flags and fringe, its current texture, and the style's curve
// and circle tessellation.
void AppendDrawListKey(std::vector<uint32_t>& key, const ImDrawList* draw_list);
// The draw list's current clip rectangle, which moves with the window.
ImVec4 DrawListClipRect(const ImDrawList* draw_list);
