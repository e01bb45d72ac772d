// qumo_front_search_bench FRONT BUILD OTHERS [CYCLES]: how long the front module's ModInit takes
// to find the build that fits, against loading that build directly and calling its ModInit, in
// the same run. FRONT is the front module's file, BUILD this host's own build (the one that
// fits), OTHERS a folder of builds of other releases (such as a package's qumo-builds without
// BUILD), which refuse this host; a shared core beside BUILD or in OTHERS (qumo-core-*) goes beside
// the builds. For each place of BUILD in the search (asked first, after half of OTHERS, after all
// of them) a package is laid out in a temporary folder. Each cycle runs in a process of its own,
// as a host loads the module once per game start: this program again with --cycle MODULE, which
// makes a host context, loads the module, times that load and ModInit, calls ModUnInit, unloads
// it and prints the time. The search must end at BUILD, as qumo.log tells: a build among OTHERS
// that accepts this host stops the run with its name. Prints the median, the fastest and the
// slowest cycle of each, and the ratio of each median to the direct one.
#include "front/build_library.h"
#include "front/build_order.h"
#include "harness/harness_core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ModExport = int (*)(ImGuiContext*);

#if defined(_WIN32)
#define popen _popen
#define pclose _pclose
#endif

namespace
{
const std::string CorePrefix = "qumo-core-";

struct Timing
{
    double median_ms = 0;
    double fastest_ms = 0;
    double slowest_ms = 0;
};

// The child's one cycle: load and ModInit of the module in a fresh context, then ModUnInit and
// the unload. Prints the milliseconds of the load and ModInit.
int RunOneCycle(const fs::path& module)
{
    ImGuiContext* context = HostCreateContext(1280, 720);
    const Clock::time_point start = Clock::now();
    std::string error;
    void* library = LoadBuild(module, &error);
    if (!library)
    {
        std::fprintf(stderr, "%s does not load: %s\n", module.u8string().c_str(), error.c_str());
        return 1;
    }
    reinterpret_cast<ModExport>(BuildExport(library, "ModInit"))(context);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    reinterpret_cast<ModExport>(BuildExport(library, "ModUnInit"))(context);
    UnloadBuild(library);
    HostDestroyContext();
    std::printf("%.4f\n", ms);
    return 0;
}

std::string Quoted(const fs::path& path)
{
    return "\"" + path.u8string() + "\"";
}

// This program run again for one cycle of the module; exits when the cycle fails.
double TimeOneCycle(const fs::path& self, const fs::path& module)
{
    std::string command = Quoted(self) + " --cycle " + Quoted(module);
#if defined(_WIN32)
    command = "\"" + command + "\"";  // cmd /c strips the outer quotes of a line that begins with one
#endif
    FILE* pipe = popen(command.c_str(), "r");
    double ms = -1;
    if (pipe)
    {
        char text[64] = {};
        if (std::fgets(text, sizeof(text), pipe))
            ms = std::strtod(text, nullptr);
        if (pclose(pipe) != 0)
            ms = -1;
    }
    if (ms < 0)
    {
        std::fprintf(stderr, "the cycle of %s failed\n", module.u8string().c_str());
        std::exit(1);
    }
    return ms;
}

Timing TimeCycles(const fs::path& self, const fs::path& module, int cycles)
{
    std::vector<double> times;
    for (int i = 0; i < cycles; ++i)
        times.push_back(TimeOneCycle(self, module));
    std::sort(times.begin(), times.end());
    return Timing{ times[times.size() / 2], times.front(), times.back() };
}

// The shared cores beside the build and among the others, which the builds import: one of each name.
std::vector<fs::path> Cores(const std::vector<fs::path>& folders)
{
    std::vector<fs::path> cores;
    for (const fs::path& folder : folders)
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            const fs::path name = entry.path().filename();
            const bool known =
                std::any_of(cores.begin(), cores.end(), [&](const fs::path& core) { return core.filename() == name; });
            if (!known && name.u8string().compare(0, CorePrefix.size(), CorePrefix) == 0)
                cores.push_back(entry.path());
        }
    return cores;
}

// The name that LayOutPackage gives the other build asked `index`-th (from 0) among `count`.
std::string OtherName(size_t index, size_t count, const std::string& suffix)
{
    return "qumo-imgui-5." + std::to_string(count - index) + suffix;
}

// A package whose search asks `before` of the other builds before this host's own.
fs::path LayOutPackage(const fs::path& root, const fs::path& front, const fs::path& build,
                       const std::vector<fs::path>& others, const std::vector<fs::path>& cores, size_t before)
{
    const fs::path package = root / ("asked-after-" + std::to_string(before));
    const fs::path folder = package / BuildFolderName;
    fs::create_directories(folder);
    fs::copy_file(front, package / front.filename());
    for (const fs::path& core : cores)
        fs::copy_file(core, folder / core.filename());
    const std::string suffix = build.extension().u8string();
    // Releases named so that the search asks them in this order: 5.<n> first, 5.1 last.
    for (size_t i = 0; i < others.size(); ++i)
        fs::copy_file(others[i], folder / OtherName(i, others.size(), suffix));
    // 5.<n>.5 is asked just before 5.<n>, after the `before` others of 5.<n + 1> and up.
    const std::string own = before == 0 ? "9.0" : "5." + std::to_string(others.size() - before) + ".5";
    fs::copy_file(build, folder / ("qumo-imgui-" + (before == others.size() ? std::string("0.1") : own) + suffix));
    return package / front.filename();
}

// qumo.log beside this program, which the front's last cycle wrote, names the build it took and
// how many it asked: a figure counts only when that was this host's own build, asked as laid out
// (another release's build that accepts this host would end the search early).
void CheckTheSearchFoundTheBuild(const fs::path& self, const std::vector<fs::path>& others, size_t before)
{
    std::FILE* file = std::fopen(self.parent_path().append("qumo.log").u8string().c_str(), "r");
    char line[1024] = {};
    if (file)
    {
        if (!std::fgets(line, sizeof(line), file))
            line[0] = '\0';
        std::fclose(file);
    }
    const std::string expected =
        "found after asking " + std::to_string(before + 1) + (before == 0 ? " build)" : " builds)");
    if (std::strstr(line, expected.c_str()))
        return;
    std::fprintf(stderr, "the search did not take this host's build as laid out: %s", line);
    const std::string suffix = self.extension() == ".exe" ? ".dll" : ".so";
    for (size_t i = 0; i < others.size(); ++i)
        if (std::strstr(line, (OtherName(i, others.size(), suffix) + ",").c_str()))
            std::fprintf(stderr, "%s accepts this host: leave it out of OTHERS\n", others[i].u8string().c_str());
    std::exit(1);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--cycle") == 0)
        return RunOneCycle(fs::u8path(argv[2]));
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s FRONT BUILD OTHERS [CYCLES]\n", argv[0]);
        return 2;
    }
    const fs::path self = fs::absolute(fs::u8path(argv[0]));
    const fs::path front = fs::absolute(fs::u8path(argv[1])), build = fs::absolute(fs::u8path(argv[2]));
    const int cycles = argc > 4 ? std::max(1, std::atoi(argv[4])) : 11;
    std::vector<fs::path> others;
    for (const fs::path& other : BuildsInSearchOrder(fs::u8path(argv[3])))
        if (fs::canonical(other) != fs::canonical(build))
            others.push_back(other);
    const std::vector<fs::path> cores = Cores({ build.parent_path(), fs::u8path(argv[3]) });

    std::random_device seed;
    const fs::path root = fs::temp_directory_path() / ("qumo-search-bench-" + std::to_string(seed()));
    std::printf("%d cycles, each in a process of its own; %zu other builds, %zu cores beside them\n", cycles,
                others.size(), cores.size());
    const Timing direct = TimeCycles(self, build, cycles);
    std::printf("direct: load and ModInit of the build: median %.2f ms (%.2f to %.2f)\n", direct.median_ms,
                direct.fastest_ms, direct.slowest_ms);
    for (const size_t before : { size_t{ 0 }, others.size() / 2, others.size() })
    {
        const fs::path package = LayOutPackage(root, front, build, others, cores, before);
        const Timing search = TimeCycles(self, package, cycles);
        CheckTheSearchFoundTheBuild(self, others, before);
        std::printf("front, the fitting build asked %zu of %zu: median %.2f ms (%.2f to %.2f), %.1f x direct\n",
                    before + 1, others.size() + 1, search.median_ms, search.fastest_ms, search.slowest_ms,
                    search.median_ms / direct.median_ms);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
