// A frame's draw data as bytes, and the font scale and atlas size the tests vary, as each Dear
// ImGui release keeps them. For the tests; call with the context current.
#pragma once

#include <imgui.h>

#include <string>

// Every draw list of the last rendered frame: its vertices and indices byte for byte, and each
// command's element count, offsets and clip rectangle, with its texture as the order in which the
// frame first used it (so that two contexts drawing the same compare equal).
std::string FrameDrawBytes();

// The global font scale (io.FontGlobalScale through 1.91, style.FontScaleMain from 1.92).
void SetGlobalFontScale(float scale);

// The atlas texture's size in pixels; from 1.92 it grows as glyphs are baked at run time.
ImVec2 AtlasTextureSize();
bool AtlasGrowsWithGlyphs();
