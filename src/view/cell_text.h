// Cell texts of the meter rows: a one-pixel black shadow, then the text, each aligned in and
// clipped to its box. Runs on the host's thread inside the overlay window.
#pragma once

#include "imgui_compat/draw_text_copy.h"

#include <imgui.h>

#include <cstdint>

// Both colours of a cell text, looked up once per frame.
struct CellTextColors
{
    ImU32 shadow;  // black, times the style's global alpha
    ImU32 text;    // the style's text colour
};

CellTextColors CurrentCellTextColors();

// Draws the text (its drawn part, see drawn_text_end.h) up to a "##" in the box from p to (p.x + width, p.y + height) with the given
// alignment, after its shadow in the same box moved by (+1, +1). The vertices are those of
// Dear ImGui's clipped-text drawing; the text is measured once for both, and laid out once where
// its quads can be the shadow's moved back by one pixel, byte for byte.
void DrawShadowedCellText(const ImVec2& p, float width, float height, const char* begin, const char* end,
                          const ImVec2& align, const CellTextColors& colors);

// What DrawShadowedCellText measures of a text: the end of its shown part and its size.
struct MeasuredCellText
{
    const char* display_end;  // at the first "##" or the drawn end; the text's begin when nothing is drawn
    ImVec2      size;
    TextInk     ink;  // where its quads reach from the pen
};
MeasuredCellText MeasureCellText(const char* begin, const char* end);
// DrawShadowedCellText of a text measured before with the same font.
void DrawMeasuredCellText(const ImVec2& p, float width, float height, const char* begin, const MeasuredCellText& text,
                          const ImVec2& align, const CellTextColors& colors);

// Off, each text is drawn with a text call of its own instead of from its shadow's quads: the
// reference the copies must equal.
void SetShadowCopies(bool enabled);
// How many texts were drawn from their shadows' quads so far, for the tests and the benchmark.
uint64_t ShadowCopiesMade();

// Whether moving any float of [low, high] by a whole number of pixels to another of [low, high]
// is exact for every sum and difference computed from it: all of them lie in one [2^k, 2^(k+1))
// with k below 22, where a whole number is an even multiple of the floats' spacing, so rounding
// to nearest even gives the same result before and after the move.
bool WholePixelMovesAreExact(float low, float high);
