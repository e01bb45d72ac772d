// The structures the host context probe reads, one file each (see host_context_check.h for what
// each looks at). Each records the first field it finds wrong in `probe`. Runs on the host's thread.
#pragma once

#include "host/host_probe.h"

#include <imgui_internal.h>

// host_probe_io_style.cpp: the IO record and the style, against the ranges every real context
// keeps them in; `context` is the host's address of the context.
void CheckIoAndStyle(Probe& probe, const ImGuiContext& g, const void* context);
// host_probe_context_end.cpp: fields late in the context, which any change of size earlier in it
// moves.
void CheckContextEnd(Probe& probe, const ImGuiContext& g);
// host_probe_shared_data.cpp: the draw lists' shared data, and the host's address of it (null
// where the release has none).
void CheckSharedData(Probe& probe, const ImGuiContext& g, const HostCopy<ImGuiContext>& copy);
const void* SharedDataAddress(const HostCopy<ImGuiContext>& copy);
// host_probe_font_atlas.cpp: the font atlas behind IO.Fonts, its fonts and their configurations.
void CheckFontAtlas(Probe& probe, const ImGuiContext& g, const HostCopy<ImGuiContext>& copy);
// host_probe_draw_lists.cpp: one window's draw list, whose shared data must be `shared` where
// that is known. Returns whether the host has written indices into it this frame.
bool CheckWindowDrawList(Probe& probe, const void* window_address, const void* shared);
