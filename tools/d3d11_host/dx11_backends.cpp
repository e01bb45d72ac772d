// The Win32 and DirectX 11 back ends per release (see dx11_backends.h).
#include "d3d11_host/dx11_backends.h"

#include "imgui_compat/imgui_features.h"

#include <imgui.h>
#include <imgui_impl_dx11.h>
#if QUMO_IMGUI_HAS_WIN32_BACKEND
#include <imgui_impl_win32.h>
// The header declares it only for code that includes <windows.h> first, which the release's own
// example does by hand.
extern LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
#elif QUMO_IMGUI_HAS_WIN32_WNDPROC_HANDLER
// The example's header names it after DirectX 11; its file defines it under this name.
extern LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
#else
// The example's file defines it under its header's name, after DirectX 11 (declared there only for
// code that includes <windows.h> first).
extern LRESULT ImGui_ImplDX11_WndProcHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
static LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ImGui_ImplDX11_WndProcHandler(window, message, wparam, lparam);
}
#endif

bool BackendsInit(HWND window, ID3D11Device* device, ID3D11DeviceContext* context)
{
#if QUMO_IMGUI_HAS_WIN32_BACKEND
    // The Win32 back end loads XInput for gamepads and frees it at its shutdown. Wine's XInput
    // polls on a thread of its own that outlives the DLL, which then runs freed code now and then
    // (a crash at the host's end in about one run in twenty): the host keeps it loaded, as a game
    // with gamepad input of its own does.
    LoadLibraryW(L"xinput1_4.dll");
    return ImGui_ImplWin32_Init(window) && ImGui_ImplDX11_Init(device, context);
#else
    return ImGui_ImplDX11_Init(window, device, context);
#endif
}

void BackendsShutdown()
{
#if QUMO_IMGUI_HAS_WIN32_BACKEND
    ImGui_ImplDX11_Shutdown();
    ImGui_ImplWin32_Shutdown();
#else
    // The example's Shutdown also shuts the context down, which the host does itself at its end.
    ImGui_ImplDX11_InvalidateDeviceObjects();
    ImGui::GetIO().RenderDrawListsFn = nullptr;
#endif
}

void BackendsNewFrame()
{
    ImGui_ImplDX11_NewFrame();
#if QUMO_IMGUI_HAS_WIN32_BACKEND
    ImGui_ImplWin32_NewFrame();
#endif
}

void BackendsRenderFrame()
{
#if QUMO_IMGUI_HAS_WIN32_BACKEND
    ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
#endif
#if QUMO_IMGUI_DOCKING
    if (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_ViewportsEnable)
    {
        ImGui::UpdatePlatformWindows();
        ImGui::RenderPlatformWindowsDefault();
    }
#endif
}

void BackendsInvalidateDeviceObjects()
{
    ImGui_ImplDX11_InvalidateDeviceObjects();
}

void BackendsCreateDeviceObjects()
{
    ImGui_ImplDX11_CreateDeviceObjects();
}

bool BackendsUploadFontTextureWhole()
{
    return !QUMO_IMGUI_HAS_DYNAMIC_FONTS;
}

LRESULT BackendsWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ImGui_ImplWin32_WndProcHandler(window, message, wparam, lparam);
}

void BackendsBackBufferOrigin(float* x, float* y)
{
#if QUMO_IMGUI_DOCKING
    *x = ImGui::GetMainViewport()->Pos.x;
    *y = ImGui::GetMainViewport()->Pos.y;
#else
    *x = *y = 0.0f;
#endif
}

bool BackendsEnableDockingAndViewports()
{
#if QUMO_IMGUI_DOCKING
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_DockingEnable | ImGuiConfigFlags_ViewportsEnable;
    return true;
#else
    return false;
#endif
}

bool BackendsSetDisplayScale(float scale)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    ImGuiStyle& style = ImGui::GetStyle();
    style.ScaleAllSizes(scale / style.FontScaleDpi);
    style.FontScaleDpi = scale;
    return true;
#else
    (void)scale;
    return false;
#endif
}
