// Host core: our stand-in for the closed overlay host. It owns a Dear ImGui context, loads the
// module by path, calls its three exports as the host does, and runs headless frames.
#pragma once

#include <chrono>
#include <string>

struct ImGuiContext;

// Loads the module and looks up ModInit, ModRender and ModUnInit. False with a reason on failure.
bool HostLoadModule(const std::string& path, std::string* error);
void HostUnloadModule();

// The host's own context with a display of the given size.
ImGuiContext* HostCreateContext(float width, float height);
void HostDestroyContext();

// ModInit, then the host builds the font atlas, as the real host does after ModInit.
int HostModInit();
// One frame: NewFrame, the host's own drawing (if any), ModRender, Render, and the frame's
// texture requests answered where the release has them. The draw data stay
// readable until the next frame.
int HostFrame(float delta_seconds = 1.0f / 60.0f, void (*host_drawing)() = nullptr);
// One frame in which ModRender comes after Render, outside NewFrame ... Render, as a careless
// host might call it.
int HostFrameWithModRenderOutside(float delta_seconds = 1.0f / 60.0f);
// How long the ModRender call of the last HostFrame took, without NewFrame and Render around it.
std::chrono::nanoseconds HostLastModRenderTime();
int HostModUnInit();
