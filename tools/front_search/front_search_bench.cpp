// qumo_front_search_bench FRONT BUILD OTHERS [CYCLES]: how long the front module's ModInit takes
// to find the build that fits, against loading that build directly and calling its ModInit, in
// the same run. FRONT is the front module's file, BUILD this host's own build (the one that
// fits), OTHERS a folder of builds of other releases (such as a package's qumo-builds without
// BUILD), which refuse this host. For each place of BUILD in the search (asked first, after half
// of OTHERS, after all of them) a package is laid out in a temporary folder, and each cycle makes
// a fresh host context, loads the front, times ModInit, calls ModUnInit and unloads it. Prints
// the median and the first (cold) cycle of each, and the ratio of each median to the direct one.
#include "front/build_library.h"
#include "front/build_order.h"
#include "harness/harness_core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ModExport = int (*)(ImGuiContext*);

namespace
{
struct Timing
{
    double first_ms = 0;
    double median_ms = 0;
};

// Load and ModInit of one module file in a fresh context, then ModUnInit and the unload.
double TimeOneCycle(const fs::path& module)
{
    ImGuiContext* context = HostCreateContext(1280, 720);
    const Clock::time_point start = Clock::now();
    std::string error;
    void* library = LoadBuild(module, &error);
    if (!library)
    {
        std::fprintf(stderr, "%s does not load: %s\n", module.u8string().c_str(), error.c_str());
        std::exit(1);
    }
    reinterpret_cast<ModExport>(BuildExport(library, "ModInit"))(context);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    reinterpret_cast<ModExport>(BuildExport(library, "ModUnInit"))(context);
    UnloadBuild(library);
    HostDestroyContext();
    return ms;
}

Timing TimeCycles(const fs::path& module, int cycles)
{
    std::vector<double> times;
    for (int i = 0; i < cycles; ++i)
        times.push_back(TimeOneCycle(module));
    Timing timing;
    timing.first_ms = times.front();
    std::sort(times.begin(), times.end());
    timing.median_ms = times[times.size() / 2];
    return timing;
}

// A package whose search asks `before` of the other builds before this host's own.
fs::path LayOutPackage(const fs::path& root, const fs::path& front, const fs::path& build,
                       const std::vector<fs::path>& others, size_t before)
{
    const fs::path package = root / ("asked-after-" + std::to_string(before));
    const fs::path folder = package / BuildFolderName;
    fs::create_directories(folder);
    fs::copy_file(front, package / front.filename());
    const std::string suffix = build.extension().u8string();
    // Releases named so that the search asks them in this order: 5.<n> first, 5.1 last.
    for (size_t i = 0; i < others.size(); ++i)
        fs::copy_file(others[i], folder / ("qumo-imgui-5." + std::to_string(others.size() - i) + suffix));
    const std::string own = before == 0 ? "9.0" : "5." + std::to_string(others.size() - before + 1) + ".5";
    fs::copy_file(build, folder / ("qumo-imgui-" + (before == others.size() ? std::string("0.1") : own) + suffix));
    return package / front.filename();
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s FRONT BUILD OTHERS [CYCLES]\n", argv[0]);
        return 2;
    }
    const fs::path front = fs::u8path(argv[1]), build = fs::u8path(argv[2]);
    const int cycles = argc > 4 ? std::max(1, std::atoi(argv[4])) : 11;
    std::vector<fs::path> others;
    for (const fs::path& other : BuildsInSearchOrder(fs::u8path(argv[3])))
        if (fs::canonical(other) != fs::canonical(build))
            others.push_back(other);

    std::random_device seed;
    const fs::path root = fs::temp_directory_path() / ("qumo-search-bench-" + std::to_string(seed()));
    const Timing direct = TimeCycles(build, cycles);
    std::printf("direct: load and ModInit of the build: median %.2f ms, first %.2f ms (%d cycles)\n", direct.median_ms,
                direct.first_ms, cycles);
    for (const size_t before : { size_t{ 0 }, others.size() / 2, others.size() })
    {
        const fs::path package = LayOutPackage(root, front, build, others, before);
        const Timing search = TimeCycles(package, cycles);
        std::printf("front, the fitting build asked %zu of %zu: median %.2f ms, first %.2f ms, median %.1f x direct\n",
                    before + 1, others.size() + 1, search.median_ms, search.first_ms,
                    search.median_ms / direct.median_ms);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
