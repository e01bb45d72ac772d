// The feed through the real module in the test host: the port comes from mod.json, a broadcast
// reaches the window, keep-alives are answered, and ModUnInit stops the worker wherever it is, so
// that the library unloads at once, also over many load/stop/unload cycles. The stops are held
// only to a hang's bound here; where they land is checked in-process, their latency benchmarked.
#include "feed/stop_bound.h"
#include "meter_server/meter_server.h"
#include "meter_server/sized_broadcast.h"
#include "support/host_process.h"
#include "test_peers/refusing_port.h"
#include "test_peers/stalled_listener.h"

#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <regex>

namespace
{
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

void WritePort(const HostDirectory& directory, unsigned short port)
{
    WriteFile(directory.file("mod.json"), "{ \"websocket_port\": \"" + std::to_string(port) + "\" }");
}

// The durations printed by the "uninit-timed" steps, in order.
std::vector<int> UnInitTimes(const std::string& out)
{
    std::vector<int> times;
    const std::regex line("ModUnInit 0 took ([0-9]+) ms");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        times.push_back(std::stoi((*it)[1]));
    return times;
}

void ExpectStopsThatDoNotHang(const HostRun& run, size_t count, std::chrono::milliseconds hang = StopHangBound)
{
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<int> times = UnInitTimes(run.out);
    EXPECT_EQ(times.size(), count) << run.out;
    for (int ms : times)
        EXPECT_LT(ms, hang.count()) << "ModUnInit hung";
}

TEST(FeedThroughTheHost, ABroadcastReachesTheWindowKeepAlivesAreAnsweredAndTheStopIsQuiet)
{
    std::string host, reply;
    MeterServer server(0, [&](MeterSession& session) {
        host = session.RequestHost();
        // The keep-alive first, so that its answer has come when the window shows the broadcast.
        session.SendBinary("k");
        reply = session.Read();
        session.SendText(
            R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":"Echoes"},"Combatant":{"Aria":{"name":"Aria","Job":"Drg","encdps":"1200"}}}})");
        session.StaySilent();
    });
    HostDirectory directory;
    WritePort(directory, server.Port());
    const HostRun run =
        directory.Run({ "init", "until=1200", "find=Echoes", "find=Aria", "find=1200", "uninit-timed", "unload" });
    ExpectStopsThatDoNotHang(run, 1);
    EXPECT_EQ(run.err, "");
    // The zone line and the row's cells were drawn by the next frames.
    for (const char* text : { "Echoes", "Aria", "1200" })
        EXPECT_TRUE(std::regex_search(run.out, std::regex(std::string("text ") + text + " [-0-9]"))) << text << "\n"
                                                                                                     << run.out;
    server.Stop();  // joins the session, whose results are read below
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(host, "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(reply, ".");
}

TEST(FeedThroughTheHost, AMalformedCombatantAndACloseFrameEachEndAnAttemptWithOneLine)
{
    std::atomic<int> sessions{ 0 };
    MeterServer server(0, [&](MeterSession& session) {
        if (++sessions == 1)
        {
            session.SendText(R"({"type":"broadcast","msgtype":"CombatData","msg":{"Combatant":{"x":"oops"}}})");
            session.Read();  // fails once the module drops the connection
            return;
        }
        session.Close(1000);
    });
    HostDirectory directory;
    WritePort(directory, server.Port());
    // The second attempt starts 5 s after the first ended and ends at once; the stop lands in the
    // pause after it, with more than two seconds' room on either side.
    const HostRun run = directory.Run({ "init", "frames=1", "sleep=7500", "frames=2", "uninit-timed", "unload" });
    ExpectStopsThatDoNotHang(run, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    EXPECT_EQ(server.Connections(), 2);
}

TEST(FeedThroughTheHost, StopsFromThePauseAfterARefusedConnection)
{
    RefusingPort refusing;
    HostDirectory directory;
    WritePort(directory, refusing.Port());
    // The refusal comes at once; the stop lands in the 5 s pause after it.
    const HostRun run = directory.Run({ "init", "frames=1", "sleep=1000", "uninit-timed", "unload" });
    ExpectStopsThatDoNotHang(run, 1);
    // One line for the refused attempt, nothing from the stop.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(FeedThroughTheHost, StopsWhileConnectingAndDuringAnUnansweredHandshake)
{
    StalledListener listener;
    MeterServer mute(
        0, [](MeterSession&) {}, false);

    for (const unsigned short port : { listener.Port(), mute.Port() })
    {
        HostDirectory directory;
        WritePort(directory, port);
        const HostRun run = directory.Run({ "init", "frames=1", "sleep=300", "uninit-timed", "unload" });
        ExpectStopsThatDoNotHang(run, 1);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(mute.Connections(), 1);
}

// ModUnInit while broadcasts of a mebibyte stream back to back, the socket's buffers full: the
// worker leaves what is queued unread.
TEST(FeedThroughTheHost, ModUnInitIsQuickWhileMebibyteBroadcastsStream)
{
    const std::string broadcast = SizedBroadcast(1u << 20, "Flood");
    MeterServer server(0, [broadcast](MeterSession& session) {
        while (session.Sleep(0ms))
            session.SendText(broadcast);
    });
    HostDirectory directory;
    WritePort(directory, server.Port());
    std::vector<std::string> steps;
    const int cycles = 5;
    for (int i = 0; i < cycles; ++i)
    {
        if (i)
            steps.push_back("load");
        for (const char* step : { "init", "until=Flood", "sleep=300", "uninit-timed", "unload" })
            steps.push_back(step);
    }
    const HostRun run = directory.Run(steps);
    ExpectStopsThatDoNotHang(run, cycles, MebibyteStreamStopHangBound);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(server.Connections(), cycles);
}

TEST(FeedThroughTheHost, ManyLoadStopUnloadCyclesRunCleanly)
{
    MeterServer server(0, [](MeterSession& session) {
        for (int i = 0; session.Sleep(1ms); ++i)
            session.SendText(
                R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":"Loop"},"Combatant":{"a":{"encdps":")" +
                std::to_string(i) + R"("}}}})");
    });
    HostDirectory directory;
    WritePort(directory, server.Port());
    std::vector<std::string> steps;
    const int cycles = 25;
    for (int i = 0; i < cycles; ++i)
    {
        if (i)
            steps.push_back("load");
        // Each cycle's worker connects and decodes before its stop, however loaded the machine.
        for (const char* step : { "init", "frames=2", "until=Loop", "uninit-timed", "unload" })
            steps.push_back(step);
    }
    const HostRun run = directory.Run(steps);
    ExpectStopsThatDoNotHang(run, cycles);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(server.Connections(), cycles);
}
}  // namespace
