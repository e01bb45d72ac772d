// Headless pictures through EGL without a surface: Mesa's software renderer, an OpenGL context
// drawing into a framebuffer object, Dear ImGui's OpenGL 2 backend and stb's PNG writer (see
// host_render.h).
#include "harness/harness_render.h"

#include "harness_compat/context_setup.h"

#include <imgui.h>
#include <imgui_impl_opengl2.h>

#define GL_GLEXT_PROTOTYPES  // framebuffer objects, exported by libOpenGL
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace
{
struct RenderState
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint colour = 0;  // the renderbuffer the frame is drawn into
    bool backend = false;
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};
RenderState Render;

bool HasExtension(const char* extensions, const char* name)
{
    const size_t length = std::strlen(name);
    for (const char* at = extensions; at && (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// Mesa's software renderer (llvmpipe), so that a picture is the same on every machine, GPU or not:
// its device where EGL lists devices, else the surfaceless platform, which needs no display server
// and draws in software where there is no GPU.
EGLDisplay SoftwareDisplay()
{
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_platform_display)
        return EGL_NO_DISPLAY;
    if (HasExtension(extensions, "EGL_EXT_device_enumeration") && HasExtension(extensions, "EGL_EXT_platform_device"))
    {
        auto query_devices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        auto query_device_string =
            reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
        EGLDeviceEXT devices[16];
        EGLint count = 0;
        if (query_devices && query_device_string && query_devices(16, devices, &count))
            for (EGLint i = 0; i < count; i++)
                if (HasExtension(query_device_string(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software"))
                    return get_platform_display(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
    }
    if (HasExtension(extensions, "EGL_MESA_platform_surfaceless"))
        return get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return EGL_NO_DISPLAY;
}
}  // namespace

bool HostRenderInit(int width, int height)
{
    if (Render.context != EGL_NO_CONTEXT)
        return true;
    Render.display = SoftwareDisplay();
    if (Render.display == EGL_NO_DISPLAY || !eglInitialize(Render.display, nullptr, nullptr) ||
        !eglBindAPI(EGL_OPENGL_API))
    {
        HostRenderShutdown();
        return false;
    }
    // Without a window system the configurations are those of off-screen (pbuffer) surfaces.
    const EGLint config_attributes[] = { EGL_SURFACE_TYPE,
                                         EGL_PBUFFER_BIT,
                                         EGL_RENDERABLE_TYPE,
                                         EGL_OPENGL_BIT,
                                         EGL_RED_SIZE,
                                         8,
                                         EGL_GREEN_SIZE,
                                         8,
                                         EGL_BLUE_SIZE,
                                         8,
                                         EGL_ALPHA_SIZE,
                                         8,
                                         EGL_NONE };
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(Render.display, config_attributes, &config, 1, &configs) || configs < 1)
    {
        HostRenderShutdown();
        return false;
    }
    // A compatibility context (the default), since the OpenGL 2 backend draws with the fixed
    // pipeline; current without any surface, so the frame goes into our own framebuffer.
    Render.context = eglCreateContext(Render.display, config, EGL_NO_CONTEXT, nullptr);
    if (Render.context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(Render.display, EGL_NO_SURFACE, EGL_NO_SURFACE, Render.context))
    {
        HostRenderShutdown();
        return false;
    }
    Render.width = width;
    Render.height = height;
    glGenRenderbuffers(1, &Render.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, Render.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &Render.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Render.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Render.colour);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        HostRenderShutdown();
        return false;
    }
    HostRequestTexturesAgain();  // the renderer makes its own textures from here on
    Render.backend = ImGui_ImplOpenGL2_Init();
    ImGui_ImplOpenGL2_NewFrame();  // uploads the font atlas where the release needs it now
    return true;
}

bool HostRenderPng(const std::string& path)
{
    if (Render.context == EGL_NO_CONTEXT)
        return false;
    glViewport(0, 0, Render.width, Render.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glFinish();

    // OpenGL's first row is the bottom of the picture; PNG's is the top.
    const size_t row = static_cast<size_t>(Render.width) * 4;
    std::vector<unsigned char> bottom_up(row * static_cast<size_t>(Render.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Render.width, Render.height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    Render.pixels.resize(bottom_up.size());
    for (size_t y = 0, height = static_cast<size_t>(Render.height); y < height; y++)
        std::memcpy(&Render.pixels[row * y], &bottom_up[row * (height - 1 - y)], row);
    return stbi_write_png(path.c_str(), Render.width, Render.height, 4, Render.pixels.data(), static_cast<int>(row)) !=
           0;
}

void HostRenderShutdown()
{
    if (Render.context != EGL_NO_CONTEXT)
    {
        if (Render.backend)
            ImGui_ImplOpenGL2_Shutdown();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &Render.framebuffer);
        glDeleteRenderbuffers(1, &Render.colour);
        eglMakeCurrent(Render.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(Render.display, Render.context);
    }
    // The display stays initialised until the process ends (the next init gets it again):
    // terminating it unloads Mesa's driver, and the leak checker could no longer tell the
    // allocations the driver keeps from our own.
    Render = RenderState();
}

// Mesa keeps a few allocations of its own until the process ends; the leak checker of the
// sanitizer builds is told so, for every program that renders pictures.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libEGL_mesa.so\nleak:libgallium\nleak:swrast_dri.so\nleak:libglapi.so\n"
           "leak:libLLVM\n";  // llvmpipe's compiler
}
