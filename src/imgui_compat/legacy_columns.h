// The legacy columns of the meter table's header, as each Dear ImGui release keeps them. Runs on
// the host's thread inside the overlay window.
#pragma once

// Begins `count` columns (with borders) at this frame's `offsets` (count of them, window-local x):
// not forced within the window and no width carried over from a dragged border, where the
// release has those options, and clip rectangles that follow these offsets. A column of zero or
// negative width gets an empty rectangle at its left edge, so that nothing drawn in it shows and
// no release sees an inverted rectangle.
void BeginFixedColumns(const char* id, int count, const float* offsets);
