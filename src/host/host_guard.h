// The module's verdict on the host's Dear ImGui context: a module built for another release or
// configuration than the host's stays inactive instead of corrupting the host's memory.
#pragma once

#include <cstddef>

struct ImGuiContext;

// The one line of a refusal for the field that gave it away, cut to `size` bytes with its NUL.
void FormatRefusalLine(const char* mismatch, char* line, size_t size);
// From now on a refusal writes no line: a package's front module, which asks this build through its
// check export, writes the one line for all the builds it asked.
void LeaveRefusalLinesToTheFront();

// At ModInit, before anything else touches the context: probes it and returns whether it looks
// like one of this build. On a mismatch writes one line: QUMO's version,
// the Dear ImGui release and configuration this build is for, and the field that gave it away.
// The line goes to the standard error stream, to an attached debugger on Windows, and with the
// date into qumo.log beside mod.json.
bool CheckHostContext(const ImGuiContext* context);

// At each ModRender until it has decided, before the module draws: probes the context again,
// now with the host's fonts and a frame begun, and the draw lists the host has written this
// frame (which show the size of its ImDrawIdx). A mismatch writes the same one line. Undecided
// while no draw list has been written yet: the next frame checks again.
enum class FrameCheck
{
    Refused,
    Undecided,
    Fits,
};
FrameCheck CheckHostFrame(const ImGuiContext* context);
