// qumo_test_host MODULE [STEP...]: loads the module and runs the steps in order, printing one
// line per step, so that tests can drive the real module from a directory of their own.
// Steps: init, frames=N, sleep=MS, uninit, unload, load (again, after unload, into a fresh context), uninit-timed
// (also prints how long ModUnInit took). Without steps: init, frames=3, uninit, unload.
#include "host/host_core.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MODULE [init|frames=N|sleep=MS|uninit|uninit-timed|unload|load]...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> steps(argv + 2, argv + argc);
    if (steps.empty())
        steps = { "init", "frames=3", "uninit", "unload" };

    std::string error;
    if (!HostLoadModule(argv[1], &error))
    {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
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
        else if (step == "uninit-timed")
        {
            const auto start = std::chrono::steady_clock::now();
            const int result = HostModUnInit();
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            std::printf("ModUnInit %d took %lld ms\n", result, static_cast<long long>(took.count()));
        }
        else if (step == "load")
        {
            // A fresh context: the old font atlas may point into the unloaded module.
            HostDestroyContext();
            HostCreateContext(1280.0f, 720.0f);
            if (!HostLoadModule(argv[1], &error))
            {
                std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
                return 1;
            }
            std::printf("loaded\n");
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
