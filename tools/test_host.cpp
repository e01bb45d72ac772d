// qumo_test_host MODULE [STEP...]: loads the module and runs the steps in order, printing one
// line per step, so that tests can drive the real module from a directory of their own.
// Steps: init, frames=N, sleep=MS, uninit, unload, free-foreign (hands the host's checked ImGui
// free a block from another heap). Without steps: init, frames=3, uninit, unload.
#include "host/host_allocator.h"
#include "host/host_console.h"
#include "host/host_core.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args = HostConsoleArguments(argc, argv);
    if (args.size() < 2)
    {
        std::fprintf(stderr, "usage: %s MODULE [init|frames=N|sleep=MS|uninit|unload|free-foreign]...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> steps(args.begin() + 2, args.end());
    if (steps.empty())
        steps = { "init", "frames=3", "uninit", "unload" };

    std::string error;
    if (!HostLoadModule(args[1], &error))
    {
        std::fprintf(stderr, "cannot load %s: %s\n", args[1].c_str(), error.c_str());
        return 1;
    }
    HostCreateContext(1280.0f, 720.0f);
    for (const std::string& step : steps)
    {
        if (step == "init")
            std::printf("ModInit %d\n", HostModInit());
        else if (step.rfind("frames=", 0) == 0)
        {
            int result = 0;
            for (int i = 0, n = std::stoi(step.substr(7)); i < n; ++i)
                result |= HostFrame();
            std::printf("ModRender %d\n", result);
        }
        else if (step.rfind("sleep=", 0) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(step.substr(6))));
        else if (step == "uninit")
            std::printf("ModUnInit %d\n", HostModUnInit());
        else if (step == "free-foreign")
        {
            HostFreeForeignBlock();
            std::printf("freed\n");
        }
        else if (step == "unload")
        {
            HostUnloadModule();
            std::printf("unloaded\n");
        }
        else
        {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    HostUnloadModule();
    HostDestroyContext();
    return 0;
}
