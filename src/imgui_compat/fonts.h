// The font atlas as each Dear ImGui release fills it. Runs on the host's thread inside ModInit.
#pragma once

#include <imgui.h>

#include <string>

// The release's own glyph range sets (the Korean one ends at U+D79D through 1.76 and at U+D7A3
// from 1.77); null where the release's configuration has none, which lets the font give all
// of its glyphs.
const ImWchar* KoreanGlyphRanges(ImFontAtlas* atlas);
const ImWchar* JapaneseGlyphRanges(ImFontAtlas* atlas);

// Adds the font file `narrow_name` at `size_pixels`: merged into the atlas's last font when
// `merge` is set, as a new font otherwise. From 1.92 the atlas reads the font data and the range
// table whenever it builds glyphs, also after this module is unloaded, so both are read here and
// handed over in one block of memory that the atlas owns. A file that cannot be read adds nothing.
void AddFontFileToAtlas(ImFontAtlas* atlas, const std::string& narrow_name, float size_pixels, bool merge,
                        const ImWchar* ranges);
