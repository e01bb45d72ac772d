// qumo_soak [--seconds N]: the soak run. The soak build of the module in the host core, the
// sample meter server as a child broadcasting 24 combatants every 20 ms, frames paced at 144 per
// second for N seconds (default 60); then prints what it measured. Exits 1 when memory grew after
// the warm-up, when no broadcast was decoded or when the frames fell short of a tenth of 144 per second.
#include "common/percentile.h"
#include "common/this_process.h"
#include "harness/harness_core.h"
#include "soak/meter_server_process.h"
#include "soak/stderr_line_counter.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using ReadCounters = void (*)(uint64_t* broadcasts_published, int64_t* longest_table_lock_wait_ns);

constexpr int FramesPerSecond = 144;
constexpr int BroadcastIntervalMs = 20;
constexpr int Combatants = 24;
// Memory may settle by a few pages after the warm-up (allocator arenas, stacks touched deeper);
// a leak of a single row per broadcast, 50 broadcasts a second, passes 1 MiB within a minute.
constexpr uint64_t GrowthTolerance = 1 << 20;
// Fewer frames than this share of 144 per second means frames that stall: a machine busy with
// other work delays them, but not to a tenth. How fast a frame is, the figures below tell.
constexpr double FrameRateFloor = 0.1;

volatile std::sig_atomic_t Interrupted = 0;

struct RunFigures
{
    uint64_t frames = 0;
    double seconds = 0.0;
    uint64_t broadcasts = 0;
    int64_t longest_lock_wait_ns = 0;
    std::vector<std::chrono::nanoseconds> render_times;
    uint64_t rss_start = 0, rss_warm = 0, rss_end = 0;
    double warm_up_seconds = 0.0;
};

// The module reads its port from mod.json beside the executable at ModInit.
bool WriteSettings(int port)
{
    std::ofstream file(ExecutableDirectory() / "mod.json", std::ios::trunc);
    file << "{ \"websocket_port\" : \"" << port << "\" }\n";
    return static_cast<bool>(file.flush());
}

// Frames at 144 per second until the run is over; a late frame moves the schedule rather than
// making the next frames bunch up.
void RunFrames(int seconds, ReadCounters read_counters, RunFigures& figures)
{
    const auto period = std::chrono::nanoseconds(1000000000 / FramesPerSecond);
    figures.render_times.assign(static_cast<size_t>(seconds) * FramesPerSecond + 2, std::chrono::nanoseconds(0));
    figures.warm_up_seconds = std::min(10.0, seconds / 6.0);
    figures.rss_start = ResidentBytes();

    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    const auto warm_up_end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(figures.warm_up_seconds));
    auto next = start;
    while (!Interrupted && Clock::now() < end && figures.frames < figures.render_times.size())
    {
        HostFrame(1.0f / FramesPerSecond);
        figures.render_times[figures.frames++] = HostLastModRenderTime();
        const auto now = Clock::now();
        if (!figures.rss_warm && now >= warm_up_end)
            figures.rss_warm = ResidentBytes();
        next = std::max(next + period, now);
        std::this_thread::sleep_until(next);
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.rss_end = ResidentBytes();
    figures.render_times.resize(figures.frames);
    read_counters(&figures.broadcasts, &figures.longest_lock_wait_ns);
}

double Mib(uint64_t bytes)
{
    return static_cast<double>(bytes) / (1 << 20);
}
double Microseconds(std::chrono::nanoseconds time)
{
    return static_cast<double>(time.count()) / 1000.0;
}

// Prints the figures and returns the failures found in them.
std::vector<std::string> Report(RunFigures& figures, uint64_t stderr_lines)
{
    const double seconds = figures.seconds > 0.0 ? figures.seconds : 1.0;
    const long long growth = static_cast<long long>(figures.rss_end) - static_cast<long long>(figures.rss_warm);
    std::printf("frames drawn: %llu (%.1f per second)\n", static_cast<unsigned long long>(figures.frames),
                figures.frames / seconds);
    std::printf("broadcasts decoded: %llu (%.1f per second)\n", static_cast<unsigned long long>(figures.broadcasts),
                figures.broadcasts / seconds);
    std::printf("longest TableLock wait of the render thread: %.1f us\n", figures.longest_lock_wait_ns / 1000.0);
    const double p50 = Microseconds(Percentile(figures.render_times, 0.50));
    const double p99 = Microseconds(Percentile(figures.render_times, 0.99));
    const double max = Microseconds(Percentile(figures.render_times, 1.0));
    std::printf("ModRender time: p50 %.1f us, p99 %.1f us, max %.1f us\n", p50, p99, max);
    std::printf("resident memory: start %.2f MiB, after warm-up (%.1f s) %.2f MiB, end %.2f MiB",
                Mib(figures.rss_start), figures.warm_up_seconds, Mib(figures.rss_warm), Mib(figures.rss_end));
    if (figures.rss_warm)
        std::printf("; growth after warm-up %+lld KiB (tolerance %llu KiB)", growth / 1024,
                    static_cast<unsigned long long>(GrowthTolerance / 1024));
    std::printf("\n");
    std::printf("standard error lines: %llu\n", static_cast<unsigned long long>(stderr_lines));

    std::vector<std::string> failures;
    if (!figures.rss_warm || !figures.rss_end)
        failures.push_back("resident memory was not measured after the warm-up");
    else if (growth > static_cast<long long>(GrowthTolerance))
        failures.push_back("resident memory grew after the warm-up");
    if (figures.broadcasts == 0)
        failures.push_back("no broadcast was decoded");
    if (figures.frames < FrameRateFloor * FramesPerSecond * seconds)
        failures.push_back("frames fell short of a tenth of 144 per second");
    if (Interrupted)
        failures.push_back("interrupted");
    return failures;
}

bool ReadSeconds(int argc, char** argv, int* seconds)
{
    for (int i = 1; i < argc; ++i)
    {
        char* end = nullptr;
        const long value = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
        if (std::string(argv[i]) != "--seconds" || !end || *end != '\0' || end == argv[i + 1] || value < 1 ||
            value > 7 * 86400)
            return false;
        *seconds = static_cast<int>(value);
        ++i;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    int seconds = 60;
    if (!ReadSeconds(argc, argv, &seconds))
    {
        std::fprintf(stderr, "usage: %s [--seconds N (default 60)]\n", argv[0]);
        return 2;
    }
    std::signal(SIGINT, [](int) { Interrupted = 1; });
    std::signal(SIGTERM, [](int) { Interrupted = 1; });

    // The server keeps the original standard error stream; only the module's lines are counted.
    MeterServerProcess server;
    std::string error;
    if (!server.Start(QUMO_METER_SERVER_PATH,
                      { "--port", "0", "--interval", std::to_string(BroadcastIntervalMs), "--combatants",
                        std::to_string(Combatants) },
                      &error))
    {
        std::fprintf(stderr, "qumo_soak: %s\n", error.c_str());
        return 1;
    }
    if (!WriteSettings(server.Port()))
    {
        std::fprintf(stderr, "qumo_soak: cannot write %s\n", (ExecutableDirectory() / "mod.json").c_str());
        return 1;
    }
    std::printf("qumo_soak: %d s of frames at %d per second, %d combatants broadcast every %d ms from 127.0.0.1:%d\n",
                seconds, FramesPerSecond, Combatants, BroadcastIntervalMs, server.Port());
    std::fflush(stdout);

    HostCreateContext(1280.0f, 720.0f);
    if (!HostLoadModule(QUMO_SOAK_MODULE_PATH, &error))
    {
        std::fprintf(stderr, "qumo_soak: cannot load %s: %s\n", QUMO_SOAK_MODULE_PATH, error.c_str());
        HostDestroyContext();
        return 1;
    }
    // A second reference to the loaded module, dropped at once, finds the soak build's export.
    ReadCounters read_counters = nullptr;
    if (void* module = dlopen(QUMO_SOAK_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD))
    {
        read_counters = reinterpret_cast<ReadCounters>(dlsym(module, "QumoSoakCounters"));
        dlclose(module);
    }
    if (!read_counters)
    {
        std::fprintf(stderr, "qumo_soak: %s is not the soak build of the module\n", QUMO_SOAK_MODULE_PATH);
        HostUnloadModule();
        HostDestroyContext();
        return 1;
    }

    StderrLineCounter stderr_lines;
    if (!stderr_lines.Start())
        std::fprintf(stderr, "qumo_soak: cannot redirect the standard error stream; its lines are not counted\n");
    HostModInit();
    RunFigures figures;
    RunFrames(seconds, read_counters, figures);
    HostModUnInit();
    HostUnloadModule();
    HostDestroyContext();
    stderr_lines.Stop();
    server.Stop();

    const std::vector<std::string> failures = Report(figures, stderr_lines.Lines());
    for (const std::string& failure : failures)
        std::printf("FAILED: %s\n", failure.c_str());
    std::printf(failures.empty() ? "soak passed\n" : "soak failed\n");
    return failures.empty() ? 0 : 1;
}
