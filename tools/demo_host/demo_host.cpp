// qumo_demo_host --module PATH [--screenshot FILE --seconds N]: the host core in a real 1280x720
// window (GLFW with Dear ImGui's OpenGL backend) over a game-like backdrop, or, with --screenshot,
// the same frames rendered off screen and written as a PNG without any display.
#include "demo_host/host_backdrop.h"
#include "harness/harness_core.h"
#include "harness/harness_render.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl2.h>
#include <stb_image.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// Loads a module into the host and runs its frames over an animated backdrop, either in a window
// until it is closed or off screen for a set time, ending in one PNG. main parses the options,
// installs the signal handlers and loads the module before it picks RunWindow or RunScreenshot.
// Both create the context, start the module, loop over HostFrame and then tear down with the
// module first and the context after it. QuitRequested lets a signal end either loop, and
// BackdropTime carries the time to the drawing callback.
const int WindowWidth = 1280, WindowHeight = 720;
// Written from a signal handler and polled once per frame, so an interrupt still goes through the
// normal teardown.
std::atomic<bool> QuitRequested{ false };
// The callback given to HostFrame takes no arguments, so each loop sets the time here first.
float BackdropTime = 0.0f;

void RequestQuit(int)
{
    QuitRequested = true;
}
void DrawBackdrop()
{
    DrawGameBackdrop(BackdropTime);
}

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
    // OpenGL calls need a current context, so this comes before the renderer's setup and any
    // drawing.
    glfwMakeContextCurrent(window);
    // Each swap waits for one display refresh, which paces the loop.
    glfwSwapInterval(1);

    HostCreateContext(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL2_Init();
    HostModInit();

    while (!glfwWindowShouldClose(window) && !QuitRequested)
    {
        glfwPollEvents();
        ImGui_ImplOpenGL2_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        BackdropTime = static_cast<float>(glfwGetTime());
        // The back ends' NewFrame calls come first because they supply DeltaTime and the input;
        // the draw data rendered below is what this frame leaves behind.
        HostFrame(ImGui::GetIO().DeltaTime, DrawBackdrop);

        int width = 0, height = 0;
        // The framebuffer can be larger than the window: at a scale of 2, 1280x720 becomes
        // 2560x1440 pixels.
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
    // The back ends go while the ImGui context, the window and its OpenGL context still exist,
    // since their shutdown uses them.
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    HostDestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
// A picture whose pixels are all alike shows nothing: an OpenGL that drew nowhere (its calls
// reached no current context) leaves it all one colour.
bool PictureIsBlank(const std::string& file)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    // A file that cannot be read counts as blank too, as does a picture of a single pixel.
    bool blank = true;
    if (pixels)
    {
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        // Compares each pixel with the first and stops at the first difference.
        for (size_t i = 1; i < count && blank; ++i)
            blank = std::memcmp(pixels + 4 * i, pixels, 4) == 0;
    }
    stbi_image_free(pixels);
    return blank;
}

// Frames in real time, so the module's worker has the time to bring live data, then one picture.
int RunScreenshot(const std::string& file, double seconds)
{
    HostCreateContext(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
    HostModInit();
    // A failed setup skips the frames and the picture, but the teardown below still runs.
    bool written = HostRenderInit(WindowWidth, WindowHeight);
    if (written)
    {
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        double elapsed = 0.0;
        // At least one frame is drawn even when seconds is 0. Each pass sleeps 16 ms or more, so
        // the default 5 seconds give at most 313 frames (313 * 16 = 5008 ms). A signal ends the
        // loop early, and the picture is still written.
        do
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            const auto now = std::chrono::steady_clock::now();
            BackdropTime = static_cast<float>(elapsed);
            HostFrame(std::chrono::duration<float>(now - last).count(), DrawBackdrop);
            last = now;
            elapsed = std::chrono::duration<double>(now - start).count();
        } while (elapsed < seconds && !QuitRequested);
        written = HostRenderPng(file);
    }
    HostModUnInit();
    HostUnloadModule();
    HostRenderShutdown();
    HostDestroyContext();
    if (!written)
    {
        std::fprintf(stderr, "demo: cannot write %s\n", file.c_str());
        return 1;
    }
    if (PictureIsBlank(file))
    {
        std::fprintf(stderr, "demo: the picture %s is blank: nothing was drawn (is libopengl-dev installed?)\n",
                     file.c_str());
        return 1;
    }
    std::printf("demo: screenshot written to %s\n", file.c_str());
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string module_path, screenshot;
    double seconds = 5.0;
    bool usage_error = false;
    for (int i = 1; i < argc; ++i)
    {
        // An option that comes last without its value falls through to the usage error. The next
        // argument is taken whatever it looks like: "--module --screenshot x" makes "--screenshot"
        // the module path, then rejects x.
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--module") == 0 && has_value)
            module_path = argv[++i];
        else if (std::strcmp(argv[i], "--screenshot") == 0 && has_value)
            screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--seconds") == 0 && has_value)
            seconds = std::atof(argv[++i]);
        else
            usage_error = true;
    }
    if (usage_error || module_path.empty())
    {
        std::fprintf(stderr, "usage: %s --module PATH [--screenshot FILE.png [--seconds N]]\n", argv[0]);
        return 2;
    }
    // Installed before the load, so a signal during it is remembered and ends the chosen loop at
    // its first check.
    std::signal(SIGINT, RequestQuit);
    std::signal(SIGTERM, RequestQuit);

    std::string error;
    if (!HostLoadModule(module_path, &error))
    {
        std::fprintf(stderr, "demo: cannot load %s: %s\n", module_path.c_str(), error.c_str());
        return 1;
    }
    return screenshot.empty() ? RunWindow() : RunScreenshot(screenshot, seconds);
}
