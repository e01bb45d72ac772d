// The overlay window and its widgets as each Dear ImGui release provides them. Runs on the
// host's thread inside ModRender.
#pragma once

#include <imgui.h>

// Begins the window with a first-use size, a one-pixel border, and frame borders on the frames
// drawn inside it; its background is the pushed window-background colour. Releases with the
// five-argument Begin and the show-borders flag get exactly those; later ones their equivalents,
// pushed as style variables so that the host's own style stays as it is.
void BeginOverlayWindow(const char* title, const ImVec2& first_use_size);
// Ends the window and pops what BeginOverlayWindow pushed.
void EndOverlayWindow();

// What a window's contents may leave open, taken right after the window is begun.
struct WindowStacks
{
    int tree_depth = 0;
    int id_stack = 0;
    int colors = 0;
    int style_vars = 0;
};
WindowStacks CurrentWindowStacks();
// Closes what the contents of a failed frame left open (legacy columns, tree nodes, IDs, colours,
// style variables) back to `saved`, so that EndOverlayWindow ends the window as every release
// accepts it.
void RecoverWindowStacks(const WindowStacks& saved);

// An integer slider that shows its value as a whole number on every release.
bool SliderWholeNumber(const char* label, int* value, int min, int max);
