// OSMesa context, Dear ImGui's OpenGL 2 backend and stb's PNG writer (see host_render.h).
#include "host/host_render.h"

#include "imgui_compat/host_context.h"

#include <imgui.h>
#include <imgui_impl_opengl2.h>

#include <GL/osmesa.h>
#include <stb_image_write.h>

#include <vector>

namespace
{
struct RenderState
{
    OSMesaContext              context = nullptr;
    std::vector<unsigned char> pixels;
    int                        width = 0;
    int                        height = 0;
};
RenderState Render;
} // namespace

bool HostRenderInit(int width, int height)
{
    if (Render.context)
        return true;
    Render.context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (!Render.context)
        return false;
    Render.width = width;
    Render.height = height;
    Render.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (!OSMesaMakeCurrent(Render.context, Render.pixels.data(), GL_UNSIGNED_BYTE, width, height))
    {
        HostRenderShutdown();
        return false;
    }
    OSMesaPixelStore(OSMESA_Y_UP, 0);  // first row in memory is the top of the picture
    HostRequestTexturesAgain();        // the renderer makes its own textures from here on
    ImGui_ImplOpenGL2_Init();
    ImGui_ImplOpenGL2_NewFrame();      // uploads the font atlas where the release needs it now
    return true;
}

bool HostRenderPng(const std::string& path)
{
    if (!Render.context)
        return false;
    glViewport(0, 0, Render.width, Render.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glFinish();
    return stbi_write_png(path.c_str(), Render.width, Render.height, 4, Render.pixels.data(), Render.width * 4) != 0;
}

void HostRenderShutdown()
{
    if (!Render.context)
        return;
    ImGui_ImplOpenGL2_Shutdown();
    OSMesaDestroyContext(Render.context);
    Render = RenderState();
}

// Mesa keeps a few allocations of its own until the process ends; the leak checker of the
// sanitizer builds is told so, for every program that renders pictures.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\nleak:libgallium\nleak:swrast_dri.so\n";
}
