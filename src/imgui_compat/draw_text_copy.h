// A text's glyph quads as each Dear ImGui release's text drawing lays them out: where they reach,
// and a drawn text appended once more, moved and recoloured. Runs on the host's thread inside a window.
#pragma once

#include <imgui.h>

// Where the glyph quads of a text measured `size` (at the current font and size, not empty, ending
// at `end`) can reach, and the tops of its lines, when the text drawing's pen starts at (0, 0),
// the font's display offset included; and whether every glyph offset and advance of the font,
// scaled, the display offset and the size are multiples of 1/16 pixel, so that the drawing adds
// them without rounding.
// From 1.92 the text's glyphs must be loaded already (as measuring its size loads them).
struct TextInk
{
    ImVec2 min, max;
    bool   on_grid;
};
TextInk MeasureTextInk(const char* end, const ImVec2& size);

// The clip rectangle the draw list's text drawing intersects a fine clip rectangle with.
ImVec4 TextClipRect(const ImDrawList* draw_list);

// What a text drawing may change in the draw list and the font besides appending its quads.
struct TextDrawMark
{
    int          commands;
    int          vertices;
    int          indices;
    unsigned int vertex_index;
    const void*  texture;  // from 1.92 the atlas texture and the glyphs baked so far, which drawing can add to
    const void*  baked;
    int          glyphs;
};
TextDrawMark MarkTextDraw(const ImDrawList* draw_list);

// Appends the quads added since `mark` once more, moved by `shift`, colour `from` turned into `to`
// (and from's untinted colour, which colour glyphs get, into to's), which is what AddText writes
// for the same text of `text_length` bytes drawn in `to` at a position moved by `shift`, as long
// as the caller made sure that the move is exact for every coordinate the drawing computes and
// clips nothing differently. Appends nothing and returns false where the copy could still differ:
// the marked drawing added a command, moved the vertex offset or baked glyphs; AddText would start
// a new command (16-bit indices); a colour is transparent (AddText then draws nothing); or the
// untinted colours do not map one to one.
bool AppendMovedTextCopy(ImDrawList* draw_list, const TextDrawMark& mark, int text_length, const ImVec2& shift,
                         ImU32 from, ImU32 to);
