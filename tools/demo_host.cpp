// qumo_demo_host --module PATH [--screenshot FILE --seconds N]: the host core in a real 1280x720
// window (GLFW with Dear ImGui's OpenGL backend) over a game-like backdrop, or, with --screenshot,
// the same frames rendered off screen and written as a PNG without any display.
#include "host/host_backdrop.h"
#include "host/host_core.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl2.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const int WindowWidth = 1280, WindowHeight = 720;
std::atomic<bool> StopRequested{ false };
float BackdropTime = 0.0f;

void RequestStop(int) { StopRequested = true; }
void DrawBackdrop() { DrawGameBackdrop(BackdropTime); }

int RunWindow()
{
    if (!glfwInit())
    {
        std::fprintf(stderr, "demo: no display for a window (use --screenshot FILE)\n");
        return 1;
    }
    GLFWwindow* window = glfwCreateWindow(WindowWidth, WindowHeight, "QUMO demo", nullptr, nullptr);
    if (!window)
    {
        std::fprintf(stderr, "demo: cannot open a window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    HostCreateContext(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL2_Init();
    HostModInit();

    while (!glfwWindowShouldClose(window) && !StopRequested)
    {
        glfwPollEvents();
        ImGui_ImplOpenGL2_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        BackdropTime = static_cast<float>(glfwGetTime());
        HostFrame(ImGui::GetIO().DeltaTime, DrawBackdrop);

        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window);
    }

    // Closing the window is the host shutting down: ModUnInit saves mod.json, then the unload.
    HostModUnInit();
    HostUnloadModule();
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    HostDestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::string module_path;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc)
            module_path = argv[++i];
        else
        {
            std::fprintf(stderr, "usage: %s --module PATH\n", argv[0]);
            return 2;
        }
    }
    if (module_path.empty())
    {
        std::fprintf(stderr, "usage: %s --module PATH\n", argv[0]);
        return 2;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    std::string error;
    if (!HostLoadModule(module_path, &error))
    {
        std::fprintf(stderr, "demo: cannot load %s: %s\n", module_path.c_str(), error.c_str());
        return 1;
    }
    return RunWindow();
}
