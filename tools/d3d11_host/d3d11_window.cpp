// The host's window, device and swap chain (see d3d11_window.h).
#include "d3d11_host/d3d11_window.h"

#include <d3d11.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8  // the path is UTF-8, as every path of the host
#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace
{
// Owns one Win32 window with its Direct3D 11 device, context, swap chain and render target view,
// all held in the single global Window that each function here works on. WindowCreate must succeed
// before the frame, read-back and resize calls, since these use the pointers without a null check.
// A frame runs from WindowBeginFrame through the caller's drawing to WindowPresent, with the
// optional PNG read-back before the present. WindowDestroy also cleans up after a WindowCreate
// that failed halfway.
struct WindowState
{
    HWND window = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    IDXGISwapChain* swap_chain = nullptr;
    ID3D11RenderTargetView* target = nullptr;
    LRESULT (*messages)(HWND, UINT, WPARAM, LPARAM) = nullptr;
};
WindowState Window;

// Skips null and leaves null behind, so a half-filled WindowState can be released, and released
// twice.
template <typename T>
void Release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

bool CreateRenderTarget()
{
    ID3D11Texture2D* back_buffer = nullptr;
    if (FAILED(Window.swap_chain->GetBuffer(0, IID_PPV_ARGS(&back_buffer))))
        return false;
    const HRESULT result = Window.device->CreateRenderTargetView(back_buffer, nullptr, &Window.target);
    // The view keeps its own reference to the texture, so this one goes whether or not the view
    // was made; a leftover reference would make ResizeBuffers fail later.
    back_buffer->Release();
    return SUCCEEDED(result);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A nonzero answer from the handler ends the message here; zero passes it on to the system's
    // default handling.
    if (Window.messages && Window.messages(window, message, wparam, lparam))
        return 1;
    return DefWindowProcW(window, message, wparam, lparam);
}

// The outer size of a window whose client area is width x height.
SIZE OuterSize(int width, int height)
{
    RECT rect = { 0, 0, width, height };
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    // AdjustWindowRect moves left and top below zero, so the size is a difference: with borders of
    // 8 pixels, a width of 1280 becomes -8 to 1288, which is 1296.
    return { rect.right - rect.left, rect.bottom - rect.top };
}
}  // namespace

bool WindowCreate(int width, int height, LRESULT (*messages)(HWND, UINT, WPARAM, LPARAM), std::string* error)
{
    // Set before the window exists, because CreateWindowW already sends messages to
    // WindowProcedure.
    Window.messages = messages;
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_CLASSDC;
    window_class.lpfnWndProc = WindowProcedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"QumoD3D11Host";
    RegisterClassExW(&window_class);
    const SIZE outer = OuterSize(width, height);
    Window.window = CreateWindowW(window_class.lpszClassName, L"QUMO Direct3D 11 host", WS_OVERLAPPEDWINDOW, 0, 0,
                                  outer.cx, outer.cy, nullptr, nullptr, window_class.hInstance, nullptr);
    if (!Window.window)
    {
        *error = "CreateWindowW failed with error " + std::to_string(GetLastError());
        return false;
    }

    DXGI_SWAP_CHAIN_DESC chain = {};
    chain.BufferCount = 2;
    chain.BufferDesc.Width = static_cast<UINT>(width);
    chain.BufferDesc.Height = static_cast<UINT>(height);
    chain.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    chain.BufferDesc.RefreshRate = { 60, 1 };
    chain.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    chain.OutputWindow = Window.window;
    chain.SampleDesc.Count = 1;
    chain.Windowed = TRUE;
    chain.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    // Tried in order: 11_0 first, then 10_0 where the hardware lacks it.
    const D3D_FEATURE_LEVEL levels[] = { D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_0 };
    const HRESULT result =
        D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 2, D3D11_SDK_VERSION,
                                      &chain, &Window.swap_chain, &Window.device, nullptr, &Window.context);
    // CreateRenderTarget runs only once the device and swap chain exist, as it uses both
    // unchecked.
    if (FAILED(result) || !CreateRenderTarget())
    {
        char code[16];
        std::snprintf(code, sizeof(code), "%08lX", static_cast<unsigned long>(result));
        *error = std::string("D3D11CreateDeviceAndSwapChain failed with ") + code;
        WindowDestroy();
        return false;
    }
    ShowWindow(Window.window, SW_SHOWDEFAULT);
    UpdateWindow(Window.window);
    return true;
}

// Everything that draws to the window goes before the window itself. DestroyWindow still sends
// messages through WindowProcedure, so the handler given to WindowCreate must remain callable
// until this returns.
void WindowDestroy()
{
    Release(Window.target);
    Release(Window.swap_chain);
    Release(Window.context);
    Release(Window.device);
    if (Window.window)
        DestroyWindow(Window.window);
    Window.window = nullptr;
}

HWND WindowHandle()
{
    return Window.window;
}

ID3D11Device* WindowDevice()
{
    return Window.device;
}

ID3D11DeviceContext* WindowDeviceContext()
{
    return Window.context;
}

void WindowPumpMessages()
{
    MSG message;
    // The null window takes messages for every window of the calling thread, and the loop returns
    // once the queue is empty instead of waiting.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void WindowBeginFrame()
{
    const float black[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    // Bound again each frame, so a target bound elsewhere since the last one does not carry over.
    Window.context->OMSetRenderTargets(1, &Window.target, nullptr);
    Window.context->ClearRenderTargetView(Window.target, black);
}

// Must precede the present because DXGI_SWAP_EFFECT_DISCARD does not keep a buffer's contents
// after it. The GPU copies the buffer to a staging texture, which the CPU then maps and reads.
bool WindowReadBackPng(const std::string& path)
{
    ID3D11Texture2D* back_buffer = nullptr;
    if (FAILED(Window.swap_chain->GetBuffer(0, IID_PPV_ARGS(&back_buffer))))
        return false;
    D3D11_TEXTURE2D_DESC description = {};
    back_buffer->GetDesc(&description);
    // The copy keeps the back buffer's size and format, as CopyResource demands; a staging texture
    // may have no bind flags.
    description.Usage = D3D11_USAGE_STAGING;
    description.BindFlags = 0;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    description.MiscFlags = 0;
    ID3D11Texture2D* staging = nullptr;
    bool written = false;
    if (SUCCEEDED(Window.device->CreateTexture2D(&description, nullptr, &staging)))
    {
        Window.context->CopyResource(staging, back_buffer);
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        if (SUCCEEDED(Window.context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped)))
        {
            // The blend leaves alpha as the back end's blend state makes it: the picture is opaque,
            // as the player sees it.
            const int width = static_cast<int>(description.Width), height = static_cast<int>(description.Height);
            std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
            for (int y = 0; y < height; ++y)
            {
                unsigned char* row = pixels.data() + static_cast<size_t>(y) * width * 4;
                // Rows are copied singly because RowPitch may exceed width * 4: a 1366-pixel row
                // holds 5464 bytes, but the driver may pad it.
                std::memcpy(row, static_cast<const unsigned char*>(mapped.pData) + y * mapped.RowPitch,
                            static_cast<size_t>(width) * 4);
                for (int x = 0; x < width; ++x)
                    row[x * 4 + 3] = 255;
            }
            Window.context->Unmap(staging, 0);
            written = stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
        }
        staging->Release();
    }
    back_buffer->Release();
    return written;
}

void WindowPresent()
{
    Window.swap_chain->Present(0, 0);
}

bool WindowResize(int width, int height)
{
    const SIZE outer = OuterSize(width, height);
    SetWindowPos(Window.window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    WindowPumpMessages();
    Release(Window.target);
    // The context's binding holds a reference to the old back buffer too, and ResizeBuffers fails
    // while one remains.
    Window.context->OMSetRenderTargets(0, nullptr, nullptr);
    // Zero buffers and DXGI_FORMAT_UNKNOWN keep the present count and format. If this fails,
    // Window.target stays null.
    return SUCCEEDED(Window.swap_chain->ResizeBuffers(0, static_cast<UINT>(width), static_cast<UINT>(height),
                                                      DXGI_FORMAT_UNKNOWN, 0)) &&
           CreateRenderTarget();
}
