// qumo_unload_loop [--cycles N] [--connecting | --stops] [--one-context] [MODULE]: loads and unloads
// the real module N times (default 200) in one process: load, ModInit, frames, ModUnInit, unload, each
// cycle in a context of its own; with --one-context in one context and atlas over all cycles, as a
// host that reloads the module while the game runs, with the time of ModInit (and the host's atlas
// build after it) and the atlas's size after the first and the last cycle, and a failure if the
// atlas grew. At each stop the
// worker is in another state, in turn: reading from a silent server, in its pause after a refused
// connect, or connecting to a listener that never accepts. With --connecting every cycle is of the
// last kind, its stop landing anywhere from the worker's start to its blocked connect. Reports the
// time per cycle and the resident memory; exits 1 if any cycle fails, a stop that hangs included.
// --stops is the stop benchmark: N cycles (default 50) in each of those states and two more, the
// worker decoding a stream of 1 MiB or of 16 MiB broadcasts, and a table of ModUnInit's p50, p99 and
// maximum per state against the 200 ms goal; it fails only on a failed or hung cycle.
// Linux only: the module (default: qumo.so beside the executable) keeps its mod.json beside the
// executable, where each cycle writes the port of its peer.
#include "common/percentile.h"
#include "common/stderr_capture.h"
#include "common/this_process.h"
#include "harness/harness_core.h"
#include "harness_compat/context_internals.h"
#include "meter_server/meter_server.h"
#include "meter_server/sized_broadcast.h"
#include "test_peers/refusing_port.h"
#include "test_peers/stalled_listener.h"
#include "unload_loop/cycle_stats.h"

#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int FramesPerCycle = 3;
// A stop that is seen takes milliseconds; a missed one waits out the 5 s pause or a blocked call
// without end. So a stop of the loop that takes longer than this, ten times the 200 ms goal, hangs;
// the stop benchmark measures what the stops take.
constexpr auto StopHangBound = 2s;
constexpr auto StopGoal = 200ms;
constexpr auto StateTimeout = 5s;              // for the worker to reach the cycle's state
constexpr unsigned CycleDeadlineSeconds = 30;  // a cycle still running by then hangs
constexpr auto SettleTime = 50ms;              // for a blocking call to be entered after its cause
// With --connecting, the stop comes 0 to 2 ms after the frames, a step later each cycle: early
// stops find the worker starting, resolving or just about to connect, later ones in the connect.
constexpr int SweepSteps = 50;
constexpr auto SweepStep = 40us;

enum WorkerState
{
    Reading,
    Pausing,
    Connecting,
    DecodingMebibyte,
    DecodingSixteenMebibytes
};
constexpr int LoopStates = 3;  // the states the plain loop goes through in turn
constexpr int StateCount = 5;
const char* const StateNames[StateCount] = { "reading", "pausing", "connecting", "decoding 1 MiB", "decoding 16 MiB" };
// The largest message the worker reads is 16 MiB.
constexpr size_t StreamedSizes[StateCount] = { 0, 0, 0, 1u << 20, 16u << 20 };
// The stop comes a step later each cycle after the worker has begun on the stream, over ten steps
// that span about a parse of one broadcast.
constexpr std::chrono::microseconds DecodeSweepSteps[StateCount] = { 0us, 0us, 0us, 5ms, 80ms };

// dlclose may keep a library mapped (a unique symbol, a thread-local destructor); then the
// next load would reuse its state instead of starting afresh.
bool IsMapped(const fs::path& library)
{
    std::ifstream maps("/proc/self/maps");
    const std::string name = library.string();
    for (std::string line; std::getline(maps, line);)
        if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0)
            return true;
    return false;
}

bool WaitUntil(const std::function<bool()>& reached, std::chrono::milliseconds timeout)
{
    for (const auto deadline = Clock::now() + timeout; !reached();)
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void OnCycleDeadline(int)
{
    const char message[] = "unload loop: a cycle did not finish within its deadline (a stop not reached?)\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
    _exit(1);
}

// The host's atlas as the module leaves it after a cycle.
struct AtlasSize
{
    int fonts = 0, sources = 0, width = 0, height = 0;
    bool LargerThan(const AtlasSize& other) const
    {
        return fonts > other.fonts || sources > other.sources ||
               static_cast<long long>(width) * height > static_cast<long long>(other.width) * other.height;
    }
};
AtlasSize CurrentAtlasSize()
{
    AtlasSize size;
    size.fonts = ImGui::GetIO().Fonts->Fonts.Size;
    size.sources = HostFontSourceCount();
    HostAtlasTextureSize(&size.width, &size.height);
    return size;
}
void PrintAtlasSize(const char* when, const AtlasSize& size)
{
    std::printf("atlas %s: %d fonts, %d sources, texture %dx%d\n", when, size.fonts, size.sources, size.width,
                size.height);
}

struct Loop
{
    bool connecting_only = false;
    bool stops_benchmark = false;
    bool one_context = false;
    Clock::duration init{};  // the cycle's ModInit with the host's atlas build after it
    int cycle = 0;
    fs::path module;
    fs::path settings;
    StderrCapture errors;               // the worker reports failed attempts on std::cerr
    std::vector<std::string> failures;  // of the current cycle
};
Loop Run;

void Fail(const std::string& what)
{
    Run.failures.push_back(what);
}

// One cycle against a peer on `port`; `reach` waits until the worker is in the cycle's state.
// Returns how long ModUnInit took.
Clock::duration Cycle(unsigned short port, const std::function<bool()>& reach, size_t expected_error_lines)
{
    std::ofstream(Run.settings) << "{ \"websocket_port\": \"" << port << "\" }\n";
    Run.errors.Clear();
    Clock::duration stop{};

    if (!Run.one_context)
        HostCreateContext(1280.0f, 720.0f);
    std::string error;
    if (!HostLoadModule(Run.module.string(), &error))
        Fail("load: " + error);
    else
    {
        const auto init_start = Clock::now();
        if (const int result = HostModInit())
            Fail("ModInit returned " + std::to_string(result));
        Run.init = Clock::now() - init_start;
        for (int i = 0; i < FramesPerCycle; ++i)
            if (const int result = HostFrame())
                Fail("ModRender returned " + std::to_string(result));
        if (!reach())
            Fail("the worker did not reach its state in time");
        const auto start = Clock::now();
        if (const int result = HostModUnInit())
            Fail("ModUnInit returned " + std::to_string(result));
        stop = Clock::now() - start;
        // The benchmark's decodes may keep a stop for the rest of a 16 MiB parse on a slow machine;
        // there the cycle's deadline catches a hang.
        if (!Run.stops_benchmark && stop > StopHangBound)
            Fail("ModUnInit took " + std::to_string(static_cast<int>(MilliSeconds(stop))) +
                 " ms: the stop hung (more than " + std::to_string(std::chrono::milliseconds(StopHangBound).count()) +
                 " ms)");
        HostUnloadModule();
        if (IsMapped(Run.module))
            Fail("the module is still mapped after its unload");
    }
    if (!Run.one_context)
        HostDestroyContext();

    const std::vector<std::string> lines = Run.errors.Lines();
    if (lines.size() != expected_error_lines)
    {
        Fail("the worker wrote " + std::to_string(lines.size()) + " lines to std::cerr, not " +
             std::to_string(expected_error_lines));
        for (const std::string& line : lines)
            Fail("  " + line);
    }
    return stop;
}

Clock::duration CycleIn(WorkerState state)
{
    switch (state)
    {
    case Reading:
    {
        // The script starts once the server has completed the handshake (so the connection was
        // accepted); the worker then reads.
        std::atomic<bool> handshaken{ false };
        MeterServer server(0, [&](MeterSession& session) {
            handshaken = true;
            session.StaySilent();
        });
        return Cycle(
            server.Port(),
            [&] {
            const bool connected = WaitUntil([&] { return handshaken.load(); }, StateTimeout);
            std::this_thread::sleep_for(SettleTime);
            return connected;
            },
            0);
    }
    case Pausing:
    {
        // The refused attempt writes its one line just before the pause begins.
        RefusingPort refusing;
        return Cycle(
            refusing.Port(),
            [] {
            const bool refused = WaitUntil([] { return !Run.errors.Lines().empty(); }, StateTimeout);
            std::this_thread::sleep_for(SettleTime);
            return refused;
            },
            1);
    }
    case Connecting:
    {
        // Nothing shows that the connect has begun: a moment suffices, since it lasts minutes.
        StalledListener listener;
        return Cycle(
            listener.Port(),
            [] {
            if (Run.connecting_only)
                std::this_thread::sleep_for(SweepStep * (Run.cycle % SweepSteps));
            else
                std::this_thread::sleep_for(SettleTime);
            return true;
            },
            0);
    }
    case DecodingMebibyte:
    case DecodingSixteenMebibytes:
    {
        // Broadcasts back to back: the worker is mostly parsing one. Once the first has gone out
        // the worker has read nearly all of it, and its parse comes next.
        static const std::string mebibyte = SizedBroadcast(StreamedSizes[DecodingMebibyte], "Stream");
        static const std::string sixteen = SizedBroadcast(StreamedSizes[DecodingSixteenMebibytes], "Stream");
        const std::string& broadcast = state == DecodingMebibyte ? mebibyte : sixteen;
        std::atomic<int> sent{ 0 };
        MeterServer server(0, [&](MeterSession& session) {
            while (session.Sleep(0ms))
            {
                session.SendText(broadcast);
                ++sent;
            }
        });
        return Cycle(
            server.Port(),
            [&] {
            const bool streaming = WaitUntil([&] { return sent >= 1; }, 30s);
            std::this_thread::sleep_for(DecodeSweepSteps[state] * (Run.cycle / StateCount % 10));
            return streaming;
            },
            0);
    }
    }
    return {};
}

// The stop benchmark's table: ModUnInit's percentiles per state, against the goal.
void PrintStopTable(std::vector<std::chrono::nanoseconds> (&stops)[StateCount])
{
    std::printf("%-16s %6s %9s %9s %9s  %s\n", "worker", "stops", "p50 ms", "p99 ms", "max ms", "within 200 ms");
    for (int state = 0; state < StateCount; ++state)
    {
        std::vector<std::chrono::nanoseconds>& times = stops[state];
        const auto within = std::count_if(times.begin(), times.end(), [](auto time) { return time <= StopGoal; });
        std::printf("%-16s %6zu %9.1f %9.1f %9.1f  %ld of %zu\n", StateNames[state], times.size(),
                    MilliSeconds(Percentile(times, 0.50)), MilliSeconds(Percentile(times, 0.99)),
                    MilliSeconds(Percentile(times, 1.0)), static_cast<long>(within), times.size());
    }
}

bool ParseArguments(int argc, char** argv, int* cycles)
{
    Run.module = ExecutableDirectory() / "qumo.so";
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc)
        {
            *cycles = std::atoi(argv[++i]);
            if (*cycles <= 0)
                return false;
        }
        else if (std::strcmp(argv[i], "--connecting") == 0)
            Run.connecting_only = true;
        else if (std::strcmp(argv[i], "--stops") == 0)
            Run.stops_benchmark = true;
        else if (std::strcmp(argv[i], "--one-context") == 0)
            Run.one_context = true;
        else if (argv[i][0] != '-')
            Run.module = argv[i];
        else
            return false;
    }
    return !(Run.connecting_only && Run.stops_benchmark);
}
}  // namespace

int main(int argc, char** argv)
{
    int cycles = 0;
    if (!ParseArguments(argc, argv, &cycles))
    {
        std::fprintf(stderr, "usage: %s [--cycles N] [--connecting | --stops] [--one-context] [MODULE]\n", argv[0]);
        return 2;
    }
    if (!cycles)
        cycles = Run.stops_benchmark ? 50 : 200;
    std::error_code error;
    const fs::path module = fs::canonical(Run.module, error);
    if (error)
    {
        std::fprintf(stderr, "unload loop: no module at %s\n", Run.module.c_str());
        return 2;
    }
    Run.module = module;
    Run.settings = ExecutableDirectory() / "mod.json";
    std::signal(SIGALRM, OnCycleDeadline);

    // The benchmark's cycles go through every state in turn, so that each state's stops meet the
    // same machine.
    const int total = Run.stops_benchmark ? cycles * StateCount : cycles;
    const int states = Run.stops_benchmark ? StateCount : LoopStates;
    const int warm_up = std::min(total, 5 * states);
    const long rss_start = static_cast<long>(ResidentBytes() / 1024);
    long rss_warm = rss_start;
    CycleStats stats[StateCount], overall, inits;
    AtlasSize first_atlas;
    if (Run.one_context)
        HostCreateContext(1280.0f, 720.0f);
    std::vector<std::chrono::nanoseconds> stops[StateCount];
    for (int cycle = 0; cycle < total; ++cycle)
    {
        const WorkerState state = Run.connecting_only ? Connecting : static_cast<WorkerState>(cycle % states);
        Run.cycle = cycle;
        alarm(CycleDeadlineSeconds);
        const auto start = Clock::now();
        const Clock::duration stop = CycleIn(state);
        const Clock::duration took = Clock::now() - start;
        alarm(0);
        stats[state].Add(took, stop);
        overall.Add(took, stop);
        inits.Add(Run.init, {});
        if (Run.one_context && cycle == 0)
            first_atlas = CurrentAtlasSize();
        stops[state].push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(stop));
        if (!Run.failures.empty())
        {
            std::fprintf(stderr, "unload loop: cycle %d (worker %s) failed:\n", cycle + 1, StateNames[state]);
            for (const std::string& failure : Run.failures)
                std::fprintf(stderr, "  %s\n", failure.c_str());
            return 1;
        }
        if (cycle + 1 == warm_up)
            rss_warm = static_cast<long>(ResidentBytes() / 1024);
    }
    const long rss_end = static_cast<long>(ResidentBytes() / 1024);

    std::printf("unload loop: %d cycles of load, ModInit, %d frames, ModUnInit, unload of %s%s\n", total,
                FramesPerCycle, Run.module.c_str(), Run.one_context ? ", in one context" : "");
    if (Run.stops_benchmark)
        PrintStopTable(stops);
    std::printf("%-16s %6s %22s %26s\n", "worker", "cycles", "cycle ms (mean / max)", "ModUnInit ms (mean / max)");
    for (int state = 0; state < states; ++state)
        PrintStatsRow(StateNames[state], stats[state]);
    PrintStatsRow("all", overall);
    std::printf(
        "resident memory: %ld KiB at start, %ld KiB after %d cycles, %ld KiB at the end (%+ld KiB since cycle %d)\n",
        rss_start, rss_warm, warm_up, rss_end, rss_end - rss_warm, warm_up);
    if (!Run.one_context)
        return 0;
    std::printf("ModInit with the host's atlas build: %.2f ms mean, %.2f ms max\n",
                inits.cycle_total / std::max(inits.count, 1), inits.cycle_max);
    const AtlasSize last_atlas = CurrentAtlasSize();
    PrintAtlasSize("after the first cycle", first_atlas);
    PrintAtlasSize(("after " + std::to_string(total) + " cycles").c_str(), last_atlas);
    HostDestroyContext();
    if (last_atlas.LargerThan(first_atlas))
    {
        std::fprintf(stderr, "unload loop: the atlas grew over the cycles\n");
        return 1;
    }
    return 0;
}
