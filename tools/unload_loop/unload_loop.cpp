// qumo_unload_loop [--cycles N] [--connecting] [MODULE]: loads and unloads the real module N times
// (default 200) in one process: load, ModInit, frames, ModUnInit, unload. At each stop the worker is
// in another state, in turn: connected to a silent server, in its pause after a refused connect, or
// connecting to a listener that never accepts. With --connecting every cycle is of the last kind,
// its stop landing anywhere from the worker's start to its blocked connect. Reports the time per cycle and the resident memory; exits 1
// if any cycle fails. Linux only: the module (default: qumo.so beside the executable) keeps its
// mod.json beside the executable, where each cycle writes the port of its peer.
#include "common/stderr_capture.h"
#include "common/this_process.h"
#include "host/host_core.h"
#include "meter_server/meter_server.h"
#include "test_peers/refusing_port.h"
#include "test_peers/stalled_listener.h"
#include "unload_loop/cycle_stats.h"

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
// ModUnInit stops the worker within this, wherever it is. A missed stop waits out the 5 s pause or a
// blocked call without end. Sanitizer builds get three times as long: there, with the rest of the
// suite running beside it, the load once held one stop of 2,000 for 355 ms.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr auto StopLimit = 600ms;
#else
constexpr auto StopLimit = 200ms;
#endif
constexpr auto StateTimeout = 5s;              // for the worker to reach the cycle's state
constexpr unsigned CycleDeadlineSeconds = 30;  // a cycle still running by then hangs
constexpr auto SettleTime = 50ms;              // for a blocking call to be entered after its cause
// With --connecting, the stop comes 0 to 2 ms after the frames, a step later each cycle: early
// stops find the worker starting, resolving or just about to connect, later ones in the connect.
constexpr int SweepSteps = 50;
constexpr auto SweepStep = 40us;

enum WorkerState { Connected, Pausing, Connecting };
constexpr int StateCount = 3;
const char* const StateNames[StateCount] = { "connected", "paused", "connecting" };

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

struct Loop
{
    bool                     connecting_only = false;
    int                      cycle = 0;
    fs::path                 module;
    fs::path                 settings;
    StderrCapture            errors;    // the worker reports failed attempts on std::cerr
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

    HostCreateContext(1280.0f, 720.0f);
    std::string error;
    if (!HostLoadModule(Run.module.string(), &error))
        Fail("load: " + error);
    else
    {
        if (const int result = HostModInit())
            Fail("ModInit returned " + std::to_string(result));
        for (int i = 0; i < FramesPerCycle; ++i)
            if (const int result = HostFrame())
                Fail("ModRender returned " + std::to_string(result));
        if (!reach())
            Fail("the worker did not reach its state in time");
        const auto start = Clock::now();
        if (const int result = HostModUnInit())
            Fail("ModUnInit returned " + std::to_string(result));
        stop = Clock::now() - start;
        if (stop > StopLimit)
            Fail("ModUnInit took " + std::to_string(static_cast<int>(MilliSeconds(stop))) + " ms, more than " +
                 std::to_string(StopLimit.count()) + " ms");
        HostUnloadModule();
        if (IsMapped(Run.module))
            Fail("the module is still mapped after its unload");
    }
    HostDestroyContext();

    const std::vector<std::string> lines = Run.errors.Lines();
    if (lines.size() != expected_error_lines)
    {
        Fail("the worker wrote " + std::to_string(lines.size()) + " lines to std::cerr, not " + std::to_string(expected_error_lines));
        for (const std::string& line : lines)
            Fail("  " + line);
    }
    return stop;
}

Clock::duration CycleIn(WorkerState state)
{
    switch (state)
    {
    case Connected:
    {
        // The script starts once the server has completed the handshake (so the connection was
        // accepted); the worker then reads.
        std::atomic<bool> handshaken{false};
        MeterServer server(0, [&](MeterSession& session) {
            handshaken = true;
            session.StaySilent();
        });
        return Cycle(server.Port(), [&] {
            const bool connected = WaitUntil([&] { return handshaken.load(); }, StateTimeout);
            std::this_thread::sleep_for(SettleTime);
            return connected;
        }, 0);
    }
    case Pausing:
    {
        // The refused attempt writes its one line just before the pause begins.
        RefusingPort refusing;
        return Cycle(refusing.Port(), [] {
            const bool refused = WaitUntil([] { return !Run.errors.Lines().empty(); }, StateTimeout);
            std::this_thread::sleep_for(SettleTime);
            return refused;
        }, 1);
    }
    case Connecting:
    {
        // Nothing shows that the connect has begun: a moment suffices, since it lasts minutes.
        StalledListener listener;
        return Cycle(listener.Port(), [] {
            if (Run.connecting_only)
                std::this_thread::sleep_for(SweepStep * (Run.cycle % SweepSteps));
            else
                std::this_thread::sleep_for(SettleTime);
            return true;
        }, 0);
    }
    }
    return {};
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
        else if (argv[i][0] != '-')
            Run.module = argv[i];
        else
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    int cycles = 200;
    if (!ParseArguments(argc, argv, &cycles))
    {
        std::fprintf(stderr, "usage: %s [--cycles N] [--connecting] [MODULE]\n", argv[0]);
        return 2;
    }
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

    const int warm_up = std::min(cycles, 5 * StateCount);
    const long rss_start = static_cast<long>(ResidentBytes() / 1024);
    long rss_warm = rss_start;
    CycleStats stats[StateCount], overall;
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        const WorkerState state = Run.connecting_only ? Connecting : static_cast<WorkerState>(cycle % StateCount);
        Run.cycle = cycle;
        alarm(CycleDeadlineSeconds);
        const auto start = Clock::now();
        const Clock::duration stop = CycleIn(state);
        const Clock::duration took = Clock::now() - start;
        alarm(0);
        stats[state].Add(took, stop);
        overall.Add(took, stop);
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

    std::printf("unload loop: %d cycles of load, ModInit, %d frames, ModUnInit, unload of %s\n", cycles, FramesPerCycle, Run.module.c_str());
    std::printf("%-12s %6s %22s %26s\n", "worker", "cycles", "cycle ms (mean / max)", "ModUnInit ms (mean / max)");
    for (int state = 0; state < StateCount; ++state)
        PrintStatsRow(StateNames[state], stats[state]);
    PrintStatsRow("all", overall);
    std::printf("resident memory: %ld KiB at start, %ld KiB after %d cycles, %ld KiB at the end (%+ld KiB since cycle %d)\n",
                rss_start, rss_warm, warm_up, rss_end, rss_end - rss_warm, warm_up);
    return 0;
}
