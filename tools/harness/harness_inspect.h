// Reading what a module drew into the host's context: a window found by its title, the
// rectangles of its draw list with their vertex colours, its column offsets, where a text was
// drawn, and the font atlas's configurations. Call after a frame, with the host's context current.
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

struct HostWindowState
{
    bool found = false;
    ImVec2 pos, size;
    bool collapsed = false;
};

// One axis-aligned quad of a draw list: a filled rectangle, a one-pixel line segment of an
// outline, or a glyph (textured). Outlines come out as quads only with anti-aliased lines off.
struct HostRect
{
    ImVec2 min, max;
    ImU32 color = 0;
    bool textured = false;
    ImVec2 uv_min, uv_max;  // texture corners at min and max: a glyph's place in the atlas
};

HostWindowState HostFindWindowState(const char* title);
// Whether the window was drawn in the last frame: a window left out of a frame keeps its state
// and its last draw list, which the readers above still find.
bool HostWindowDrawn(const char* title);
std::vector<HostRect> HostWindowRects(const char* title);

// Offsets (window-local x) of the window's first legacy column set, 0..count (count + 1 values).
std::vector<float> HostWindowColumnOffsets(const char* title);

// Screen rectangles of every run of glyphs in the window's draw list that spells text (spaces
// draw nothing and are skipped). Glyphs cut by a clip rectangle do not match.
std::vector<ImVec4> HostFindText(const char* title, const std::string& text);

// One line per font configuration of the atlas, in order:
// "font <i> <name> size=<px> merge=<0|1> into=<font index> ranges=<lo>-<hi>,... bytes=<file size>"
std::vector<std::string> HostFontConfigs();

// "RRGGBBAA" of a packed colour.
std::string HostColorText(ImU32 color);
