// Dear ImGui's own Win32 and DirectX 11 back ends as each release names and calls them: from 1.60
// two files with their own Init, NewFrame and RenderDrawData; before, the DirectX 11 example's one
// file, whose NewFrame reads the window too and whose renderer runs inside ImGui::Render.
#pragma once

#include <windows.h>

struct ID3D11Device;
struct ID3D11DeviceContext;

bool BackendsInit(HWND window, ID3D11Device* device, ID3D11DeviceContext* context);
void BackendsShutdown();
// Before ImGui::NewFrame: the display size, the time and the input from the window, and the
// device objects (the font texture before 1.92) where they are missing.
void BackendsNewFrame();
// After ImGui::Render, into the bound render target (before 1.60 Render has drawn already), and
// the platform windows of the viewports outside the main one where viewports are on.
void BackendsRenderFrame();
// What a host does around a resize of its swap chain or a lost device: the back end's device
// objects released, then made again (1.92's textures come back through the next frame's requests).
void BackendsInvalidateDeviceObjects();
void BackendsCreateDeviceObjects();
// Whether the font texture is the back end's to rebuild from the atlas (through 1.91): after the
// host builds its atlas again, its device objects go so that the next frame uploads the new one.
bool BackendsUploadFontTextureWhole();
LRESULT BackendsWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Where the back buffer's first pixel lies in the context's coordinates: with platform viewports
// on they are the desktop's, and the main viewport starts at the window's client area.
void BackendsBackBufferOrigin(float* x, float* y);
// Docking and platform viewports on (the docking branch): false elsewhere.
bool BackendsEnableDockingAndViewports();
// The host's answer to a new display scale where the library scales its fonts itself (from 1.92):
// the style's sizes and the fonts' scale. False before 1.92, where a host builds its atlas again.
bool BackendsSetDisplayScale(float scale);
