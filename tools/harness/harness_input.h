// Input for a host frame loop, fed as a backend of the host's Dear ImGui release feeds it
// (harness_compat/input_events.h): mouse position and buttons, key presses and queued characters.
// Each helper runs the frames it needs through the given frame function (NewFrame, the module,
// Render).
#pragma once

#include "harness_compat/input_events.h"

#include <imgui.h>

#include <functional>
#include <string>

using HostFrameFunction = std::function<void()>;

// Moves the mouse there, presses and releases the left button: three frames.
void HostClickAt(ImVec2 pos, const HostFrameFunction& frame);
// Clicks the centre of the first place where the window drew text. False if it drew none.
bool HostClickText(const char* title, const std::string& text, const HostFrameFunction& frame);
// The widest plain rectangle on the text's line and left of it: a slider's or a field's frame.
bool HostFindFrameLeftOf(const char* title, const std::string& text, ImVec4* frame_rect);

// Key down for one frame, up for the next.
void HostPressKey(HostKey key, const HostFrameFunction& frame);
// Queues UTF-8 characters for the focused widget and runs one frame.
void HostTypeText(const std::string& text, const HostFrameFunction& frame);
