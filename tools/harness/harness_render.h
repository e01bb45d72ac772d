// Headless pictures of the host's frame: OpenGL through EGL without a surface (Mesa's software
// renderer where there is no GPU) with Dear ImGui's OpenGL 2 backend, written as PNG. Needs no display.
#pragma once

#include <string>

// Creates the off-screen context and the font texture for the current Dear ImGui context. Call
// before the frame to be pictured is begun, so that its draw commands use that texture.
bool HostRenderInit(int width, int height);
// Renders the current draw data (after ImGui::Render) and writes it as an RGBA PNG.
bool HostRenderPng(const std::string& path);
void HostRenderShutdown();
