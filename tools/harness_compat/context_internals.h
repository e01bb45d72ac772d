// Reading a context's internals the way each release keeps them, for the test host and the
// tests: a window's legacy column offsets and content clip, the atlas's glyphs and font
// sources, and the context's style stacks. Call with the context current, after a frame.
#pragma once

#include <imgui.h>

#include <vector>

struct ImGuiWindow;

// Offsets (window-local x) of the window's first legacy column set, 0..count (count + 1
// values); none where the window never had one. Through 1.52, the last set the window closed.
std::vector<float> HostColumnOffsets(ImGuiWindow* window);

// The rectangle the window's contents are clipped to (InnerClipRect from 1.60, ClipRect before).
ImVec4 HostWindowContentClip(ImGuiWindow* window);

// The draw lists of a frame's draw data: an array with a count through 1.89.7, a vector from
// 1.89.8 (whose count alone stays, from 1.92.x only with the obsolete functions).
int HostDrawListCount(const ImDrawData* data);
const ImDrawList* HostDrawList(const ImDrawData* data, int index);

// The title of the implicit window that NewFrame begins ("Debug##Default", "Debug" in 1.50).
const char* HostImplicitWindowName();

// The glyph sets of the current atlas: each font through 1.91; from 1.92 each font at each size
// it has been baked at, since glyphs live in the baked fonts there.
int HostGlyphSetCount();
// The texture corners (u0, v0, u1, v1) of a code point's glyph in a set, if the set has it
// loaded: nothing is loaded and nothing falls back.
bool HostFindLoadedGlyph(int set, unsigned int codepoint, ImVec4* uv);
// The atlas's white pixel, where untextured shapes take their texture coordinates.
ImVec2 HostWhitePixelUV();

// How many glyphs each font of the current atlas holds: through 1.91 once the atlas is built,
// from 1.92 those its bake at the size it was added with has loaded.
std::vector<int> HostFontGlyphCounts();

// The font sources of the current atlas, in the order they were added ("ConfigData" through
// 1.91.8, "Sources" from 1.91.9).
int HostFontSourceCount();
const ImFontConfig& HostFontSource(int index);
// The index in the atlas's fonts of the font a source was added to or merged into, or -1.
int HostFontSourceTarget(const ImFontConfig& source);
// The name the library gives the default font's source ("ProggyClean.ttf", "<default>" in 1.49).
const char* HostDefaultFontName();
// The ranges a source without ranges of its own stands for: the library's default set.
const ImWchar* HostDefaultGlyphRanges();

// The size of the atlas's texture: as last built through 1.91 (0 by 0 before the first build);
// from 1.92 the texture it currently draws from, which grows with the glyphs it builds.
void HostAtlasTextureSize(int* width, int* height);

// Whether the atlas has rasterised its fonts: the texture built through 1.91; from 1.92, where
// the texture grows with the glyphs, a font baked at some size.
bool HostAtlasTextureBuilt();
// Whether the font gives a glyph for the code point once built: one of its own glyphs through
// 1.91 (the atlas must be built), one that any of its sources has from 1.92.
bool HostFontProvidesGlyph(ImFont* font, unsigned int codepoint);
// Whether the library has its glyph range sets (Korean, Japanese, ...): not in 1.92 built without
// obsolete functions, where a font is given no ranges and provides all of its glyphs.
bool HostHasGlyphRangeSets();
// Whether a font source's glyph ranges limit which glyphs its font gives (not from 1.92).
bool HostGlyphRangesLimitFonts();
// The library's Korean set: its last syllable (U+D79D through 1.76, U+D7A3 later) and whether it
// adds the replacement character U+FFFD (from 1.84).
unsigned int HostKoreanRangeEnd();
bool HostKoreanSetHasReplacementCharacter();

// Whether, in this host (whose renderer takes new textures), an atlas without fonts at ModInit
// gets the library's default font before the module's: from 1.92, where the module's fonts then
// wait for the first frame.
bool HostDefaultFontPrecedesModuleFonts();

// The window border and frame border sizes of the current style, where the release has them
// (from 1.53; before, the window flag that shows borders stands for both).
std::vector<float> HostStyleBorderSizes();

// Depths of the context's pushed colours and style variables.
int HostColorStackDepth();
int HostStyleVarStackDepth();
