// The host's window and its Direct3D 11 device: a swap chain of RGBA back buffers, each frame
// cleared to black, presented, and read back to a PNG picture on request.
#pragma once

#include <windows.h>

#include <string>

struct ID3D11Device;
struct ID3D11DeviceContext;

// A visible window whose client area is width x height, with the device and its swap chain.
// `messages` handles the window's messages first (the Win32 back end's); false with a reason.
bool WindowCreate(int width, int height, LRESULT (*messages)(HWND, UINT, WPARAM, LPARAM), std::string* error);
void WindowDestroy();
HWND WindowHandle();
ID3D11Device* WindowDevice();
ID3D11DeviceContext* WindowDeviceContext();

// Handles the window's pending messages.
void WindowPumpMessages();
// Binds the back buffer as the render target and clears it to opaque black.
void WindowBeginFrame();
// Copies the back buffer, as drawn so far, into a PNG file (RGB, opaque). Call before the present.
bool WindowReadBackPng(const std::string& path);
void WindowPresent();
// The window's client area becomes width x height, and the swap chain's buffers with it. The
// back end's device objects must be released before and made again after.
bool WindowResize(int width, int height);
