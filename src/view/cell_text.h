// Cell texts of the meter rows: a one-pixel black shadow, then the text, each aligned in and
// clipped to its box. Runs on the host's thread inside the overlay window.
#pragma once

#include <imgui.h>

#include <cstdint>

// Both colours of a cell text, looked up once per frame.
struct CellTextColors
{
    ImU32 shadow;  // black, times the style's global alpha
    ImU32 text;    // the style's text colour
};

// What is drawn of a text: its bytes up to a "##" or the drawn end (see drawn_text_end.h), 0 when
// nothing is drawn, and their size at the current font. A length, not an end, so that a measured
// text stays valid wherever its string is copied to.
struct MeasuredCellText
{
    int32_t length;
    ImVec2 size;
};
MeasuredCellText MeasureCellText(const char* begin, const char* end);

// Where a text of `size` goes in its box: aligned but never left of or above the box's corner,
// and clipped to the box (the clip rectangle the box) only when it reaches the box's right or
// bottom edge.
struct TextInBox
{
    ImVec2 pos;
    bool clipped;
};
TextInBox PlaceTextInBox(const ImVec2& box_min, const ImVec2& box_max, const ImVec2& size, const ImVec2& align);

// Draws the measured text starting at `begin` in the box from p to (p.x + width, p.y + height)
// with the given alignment, after its shadow in the same box moved by (+1, +1): the vertices of
// Dear ImGui's clipped-text drawing, which draws them when the context logs its text (so that the
// text reaches the log too).
void DrawCellText(const ImVec2& p, float width, float height, const char* begin, const MeasuredCellText& text,
                  const ImVec2& align, const CellTextColors& colors);
