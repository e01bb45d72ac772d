// A look at the host's Dear ImGui context before the module touches it: does it look like a
// context of the release and configuration this build was compiled against?
#pragma once

struct ImGuiContext;

// Reads the context through this build's layout and returns nullptr when it looks like one of this
// build, otherwise the name of the first thing found wrong, such as "IO.KeyRepeatDelay" or
// "FramerateSecPerFrameAccum". Every read goes through PlatformReadMemory into a copy of the
// module's own, so a context smaller than this build's, or a pointer in it that leads nowhere,
// gives a name and no fault; a pointer is followed only once it is non-null, aligned for what it
// should point to and readable over that whole size, and what it leads to is checked in turn.
// What it reads:
// - IO and Style fields against the ranges every real context keeps them in;
// - fields late in the context, which any change of size earlier in it moves: a constant (the drag
//   speed ratio), the settings handlers (the windows' first, from 1.60), and at its end the
//   frame-rate ring, the *NextFrame ints and the temporary buffer;
// - the unit-circle table of the draw lists' shared data, against this build's own, and where the
//   release has them the shared data's pointers to the context and the atlas;
// - the font atlas behind IO.Fonts: its vector headers, its texture size, and once it holds fonts
//   the first and last font configuration's target font, each font's atlas and scale (which is
//   what sees a 32-bit ImWchar on releases whose context keeps no ImWchar).
// `checks_passed`, where given, gets how many tests held before the mismatch (all of them when
// there is none): how close the host came to this build.
const char* HostContextMismatch(const ImGuiContext* context, int* checks_passed = nullptr);

// The part that needs a frame of the host's: every window's draw list that the host has written
// this frame (its implicit debug window's, which NewFrame begins) must have its index write
// pointer where this build's ImDrawIdx puts the end of its indices, and its indices must name
// vertices it has; its shared data must be the context's. Also the checks of HostContextMismatch,
// which by now see the fonts. Call it inside the frame, before the module draws anything. Sets
// *decided to false (and returns nullptr) when no draw list has been written yet, so that the
// size of ImDrawIdx cannot be told.
const char* HostFrameMismatch(const ImGuiContext* context, bool* decided);
