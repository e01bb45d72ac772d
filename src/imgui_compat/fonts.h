// The font atlas as each Dear ImGui release fills it. Runs on the host's thread inside ModInit.
#pragma once

#include <imgui.h>

#include <string>

// The release's own glyph range sets (the Korean one ends at U+D79D through 1.76 and at U+D7A3
// from 1.77); null where the release's configuration has none, which lets the font give all
// of its glyphs.
const ImWchar* KoreanGlyphRanges(ImFontAtlas* atlas);
const ImWchar* JapaneseGlyphRanges(ImFontAtlas* atlas);

// Adds the library's built-in default font as a new font, handed over as AddFontFileToAtlas hands
// over a file. From 1.92.6 its size is given explicitly (the library's 13 pixels), so that fonts
// merged into it keep sizes of their own.
void AddDefaultFontToAtlas(ImFontAtlas* atlas);

// Adds the font file `narrow_name` at `size_pixels`: merged into the atlas's last font when
// `merge` is set, as a new font otherwise. The atlas reads the font data and the range table
// whenever it builds (through 1.91 each time the host builds it, from 1.92 whenever it builds
// glyphs), also after this module is unloaded, so both are handed over in one block of the
// library's heap that the atlas owns and frees with the font. A file that cannot be read adds
// nothing.
void AddFontFileToAtlas(ImFontAtlas* atlas, const std::string& narrow_name, float size_pixels, bool merge,
                        const ImWchar* ranges);

// The atlas's font sources (configurations), to mark those added after `sources_before`.
int FontSourceCount(ImFontAtlas* atlas);
// The sources added since there carry a mark of `module_build` and this Dear ImGui build, where
// the library and every tool that shows their names leave it unseen: behind the end of each name.
void MarkFontSourcesSince(ImFontAtlas* atlas, int sources_before, const char* module_build);
// Whether a source of the atlas carries the mark: the fonts of an earlier load of the same build,
// which a host that unloads the module and loads it again keeps in its atlas.
bool AtlasHoldsMarkedFontSources(ImFontAtlas* atlas, const char* module_build);

// At ModInit: whether the module's fonts can wait for the host's first frame. From 1.92, while the
// atlas holds no font configuration, nothing shows whether this build's records are laid out as
// the host's, and a host of another layout crashes on them; by the first frame the host has added
// its default font, which the check then reads. That needs a renderer that takes new textures,
// as every 1.92 renderer of the library does; before 1.92 the host uploads its texture before
// the first frame, so the fonts go in at ModInit.
bool FontsCanWaitForTheFirstFrame(ImFontAtlas* atlas);
// Inside a frame: whether fonts can be added now (1.92 locks the atlas during a frame for a
// renderer that takes no new textures).
bool AtlasTakesFontsNow(ImFontAtlas* atlas);
// From 1.92, the only releases whose fonts can go in during a frame: moves font `index` to the front
// of the atlas's fonts, where the library takes its default font from, unless the host chose a
// default font of its own (io.FontDefault); the fonts before it keep their order behind it.
void MoveFontToTheFront(ImFontAtlas* atlas, int index);
// Before the module adds its first font: notes whether the atlas has a font loader yet. From 1.92
// the first font added sets the atlas's loader to the code that added it.
void NoteAtlasLoaderBeforeFonts(ImFontAtlas* atlas);
// After the module's last font: where the module's fonts set the atlas's loader (1.92, an atlas
// without fonts or builder before them), the loader and the builder it made go: the atlas keeps
// the fonts, whose data and ranges it owns, without a builder, so that the host's next build (its
// renderer's upload, or its first frame) sets the loader of the host's own code. Nothing in the atlas then calls this
// module's code, during its frames, after the module is unloaded or when the host builds again.
void LeaveTheAtlasLoaderToTheHost(ImFontAtlas* atlas);
