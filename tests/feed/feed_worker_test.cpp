// The feed worker in this process against the scriptable meter server on ephemeral ports:
// keep-alives, decoding, failures, reconnection after the pause, the port change and the stop.
#include "common/stderr_capture.h"
#include "feed/feed_worker.h"
#include "feed/stop_bound.h"
#include "feed/table_snapshot.h"
#include "meter_server/combat_broadcast.h"
#include "meter_server/meter_server.h"
#include "meter_server/sized_broadcast.h"
#include "state/module_state.h"
#include "test_peers/refusing_port.h"
#include "test_peers/stalled_listener.h"

#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The pause of the tests that wait for the attempt after it; one test waits out the real one.
constexpr std::chrono::milliseconds ShortRetryPause = 1s;

namespace
{
std::string Broadcast(const std::string& zone, const std::string& name, const std::string& dps)
{
    return CombatBroadcast("{" + CombatantMember(name, "Pld", dps) + "}", JsonString(zone));
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!condition())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

void SetPort(const std::string& port)
{
    std::lock_guard<boost::mutex> lock(TableLock);
    CopyPortTextIntoBuffer(port.c_str());
}

#if defined(__linux__)
// The inodes of this process's sockets, from /proc/self/fd.
std::set<std::string> OwnSocketInodes()
{
    std::set<std::string> inodes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind("socket:[", 0) == 0)
            inodes.insert(target.substr(8, target.size() - 9));
    }
    return inodes;
}

// Whether a socket of this process that is not among `earlier` is in the SYN-SENT state towards
// 127.0.0.1:port (other tests may connect to a reused port meanwhile). /proc/net/tcp is read in
// pieces while other processes open and close sockets, so a line can be missed or repeated: the
// table is read up to five times.
bool NewSocketConnectsTo(unsigned short port, const std::set<std::string>& earlier)
{
    char remote[32];
    std::snprintf(remote, sizeof(remote), "0100007F:%04X", port);
    for (int read = 0; read < 5; ++read)
    {
        const std::set<std::string> own = OwnSocketInodes();
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line);
        while (std::getline(table, line))
        {
            std::istringstream fields(line);
            std::string slot, local, remote_address, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote_address >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            if (remote_address == remote && state == "02" && own.count(inode) && !earlier.count(inode))
                return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}
#endif

class FeedWorkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDefaultColumns();
        SetTable({});
    }
    // The worker is stopped before the servers go, so no session waits on a live client.
    void TearDown() override
    {
        StopFeedWorker();
        servers_.clear();
    }

    MeterServer& Serve(SessionScript script, bool websocket = true, unsigned short port = 0)
    {
        servers_.push_back(std::make_unique<MeterServer>(port, std::move(script), websocket));
        return *servers_.back();
    }
    void StartOn(unsigned short port, std::chrono::milliseconds retry_pause = DefaultRetryPause)
    {
        SetPort(std::to_string(port));
        StartFeedWorker(retry_pause);
    }
    // Stops the worker and tells how long the stop took.
    std::chrono::milliseconds TimedStop()
    {
        const auto start = Clock::now();
        StopFeedWorker();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }
    // Waits until the worker has announced the step; a stop asked from then on finds it there.
    static bool WorkerReaches(FeedWorkerStep step)
    {
        return WaitUntil([step] { return CurrentFeedWorkerStep() == step; }, 5s);
    }
    // Stops the worker and checks how the stop landed: in one of the steps, seen at the worker's
    // next look (at most one step begun and one broadcast published after it, whatever the
    // schedule), and with no hang.
    void ExpectStopFrom(std::initializer_list<FeedWorkerStep> steps, std::chrono::milliseconds hang = StopHangBound)
    {
        EXPECT_LT(TimedStop(), hang) << "the stop hung";
        const FeedStopOutcome stop = LastFeedStopOutcome();
        EXPECT_NE(std::find(steps.begin(), steps.end(), stop.found_in), steps.end())
            << "the stop found the worker " << FeedWorkerStepName(stop.found_in);
        EXPECT_LE(stop.steps_begun_after, 1)
            << "the worker went on after the stop (found it " << FeedWorkerStepName(stop.found_in) << ")";
        EXPECT_LE(stop.published_after, 1u);
    }
    bool TableZoneIs(const std::string& zone, std::chrono::milliseconds timeout = 3s)
    {
        return WaitUntil([&] { return ReadTable().zone == zone; }, timeout);
    }

    StderrCapture errors_;
    std::vector<std::unique_ptr<MeterServer>> servers_;
};

TEST_F(FeedWorkerTest, ABroadcastReachesTheTableOverTheHandshakeTheServerExpects)
{
    std::string host, target;
    std::atomic<bool> seen{ false };
    MeterServer& server = Serve([&](MeterSession& session) {
        host = session.RequestHost();
        target = session.RequestTarget();
        seen = true;
        session.SendText(Broadcast("Arena", "YOU", "123.5"));
        session.StaySilent();
    });
    StartOn(server.Port());
    ASSERT_TRUE(TableZoneIs("Arena"));
    // The zone is published a moment before the rows.
    WaitUntil([&] { return !ReadTable().rows.empty(); }, 3s);
    const TableSnapshot table = ReadTable();
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0][1], "YOU");
    EXPECT_EQ(table.maximum, 123.5f);
    ASSERT_TRUE(seen);
    EXPECT_EQ(host, "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(target, "/MiniParse");
    EXPECT_TRUE(errors_.Lines().empty());
}

TEST_F(FeedWorkerTest, OneByteMessagesAreAnsweredAndNotDecodedOthersAreDecodedNotAnswered)
{
    std::vector<std::string> replies;
    std::atomic<bool> dropped{ false };
    MeterServer& server = Serve([&](MeterSession& session) {
        session.SendText("5");  // decoded, a bare number would end the connection
        replies.push_back(session.Read());
        session.SendBinary("[");
        replies.push_back(session.Read());
        session.SendText("");  // decoded as not JSON: no answer, the next reply is for "k"
        session.SendText("ab");
        session.SendText("k");
        replies.push_back(session.Read());
        session.SendText("[]");  // two bytes, decoded: a root array ends the connection
        try
        {
            session.Read();
        }
        catch (const std::exception&)
        {
            dropped = true;
        }
    });
    StartOn(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return dropped.load(); }, 3s));
    EXPECT_EQ(replies, (std::vector<std::string>{ ".", ".", "." }));
    EXPECT_TRUE(ReadTable().rows.empty());
    EXPECT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 1s));
}

TEST_F(FeedWorkerTest, ACloseFrameIsReportedOnceAndTheWorkerReconnectsAfterThePauseKeepingTheRows)
{
    std::atomic<int> sessions{ 0 };
    std::atomic<Clock::rep> closed_at{ 0 }, reconnected_at{ 0 };
    MeterServer& server = Serve([&](MeterSession& session) {
        if (++sessions == 1)
        {
            session.SendText(Broadcast("First", "A", "10"));
            session.Sleep(50ms);
            session.Close(1000);
            closed_at = Clock::now().time_since_epoch().count();
            return;
        }
        reconnected_at = Clock::now().time_since_epoch().count();
        session.SendText(Broadcast("Second", "B", "20"));
        session.StaySilent();
    });
    StartOn(server.Port());
    ASSERT_TRUE(TableZoneIs("First"));
    ASSERT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 2s));
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(NamesAndValues(ReadTable().rows), (std::vector<std::string>{ "A=10" }));
    // The wait's upper side is a hang's, ten times the pause.
    ASSERT_TRUE(TableZoneIs("Second", 50s));
    const auto pause = Clock::duration(reconnected_at - closed_at);
    EXPECT_GE(pause, 4900ms);
    EXPECT_EQ(errors_.Lines().size(), 1u);
}

TEST_F(FeedWorkerTest, AMalformedCombatantDropsTheConnectionAndKeepsThePreviousRows)
{
    std::atomic<bool> dropped{ false };
    MeterServer& server = Serve([&](MeterSession& session) {
        session.SendText(Broadcast("Before", "A", "10"));
        session.SendText(
            R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":"After"},"Combatant":{"x":"oops"}}})");
        try
        {
            session.Read();
        }
        catch (const std::exception&)
        {
            dropped = true;
        }
    });
    StartOn(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return dropped.load(); }, 3s));
    const TableSnapshot table = ReadTable();
    EXPECT_EQ(table.zone, "After");
    EXPECT_EQ(NamesAndValues(table.rows), (std::vector<std::string>{ "A=10" }));
    EXPECT_EQ(table.maximum, 10.0f);
    ASSERT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 1s));
    EXPECT_EQ(server.Connections(), 1);
}

// What the client's WebSocket layer does with messages it must refuse.
struct RefusalCase
{
    const char* what;
    std::function<void(MeterSession&)> send;
    int close_code;  // 0: the connection goes on and a keep-alive is answered
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.what;
}

class FeedWorkerRefusalTest : public FeedWorkerTest, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(FeedWorkerRefusalTest, EndsTheAttemptWithTheCloseCodeOrGoesOn)
{
    std::atomic<int> code{ -1 };
    std::atomic<bool> done{ false };
    MeterServer& server = Serve([&](MeterSession& session) {
        try
        {
            GetParam().send(session);
            session.SendText("k");
            code = session.Read() == "." ? 0 : -2;
        }
        catch (const std::exception&)
        {
            code = session.CloseCode();
        }
        done = true;
        session.StaySilent();
    });
    StartOn(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }, 10s));
    EXPECT_EQ(code, GetParam().close_code);
    if (GetParam().close_code)
        EXPECT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 1s));
    else
        EXPECT_TRUE(errors_.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FeedWorkerRefusalTest,
    testing::Values(
        RefusalCase{ "InvalidUtf8Text", [](MeterSession& s) { s.SendText("\xff\xfe{}"); }, 1007 },
        RefusalCase{ "InvalidUtf8AsBinaryIsDecoded", [](MeterSession& s) { s.SendBinary("\xff\xfe{}"); }, 0 },
        RefusalCase{ "ExactlySixteenMiB", [](MeterSession& s) { s.SendText(std::string(16u << 20, ' ')); }, 0 },
        RefusalCase{ "OverSixteenMiB", [](MeterSession& s) { s.SendText(std::string((16u << 20) + 1, ' ')); }, 1009 }),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.what); });

// A server that begins the closing of the connection, or commits an error that makes the worker
// fail it, and then holds the TCP connection open without a word.
struct UnfinishedCloseCase
{
    const char* what;
    std::function<void(MeterSession&)> send;
};

void PrintTo(const UnfinishedCloseCase& c, std::ostream* out)
{
    *out << c.what;
}

const UnfinishedCloseCase UnfinishedCloses[] = {
    { "CloseFrame", [](MeterSession& s) { s.SendRaw(std::string("\x88\x02\x03\xe8", 4)); } },  // close 1000, unmasked
    { "InvalidUtf8", [](MeterSession& s) { s.SendText("\xff\xfe{}"); } },
    { "MaskedFrame", [](MeterSession& s) { s.SendRaw(std::string("\x81\x82\x01\x02\x03\x04\x7a\x7b", 8)); } },
};

class FeedWorkerUnfinishedCloseTest : public FeedWorkerTest, public testing::WithParamInterface<UnfinishedCloseCase>
{
};

TEST_P(FeedWorkerUnfinishedCloseTest, EndsTheAttemptAfterAboutASecondReportsItAndReconnects)
{
    // The second session may begin its script after this body has ended.
    struct Sessions
    {
        std::atomic<int> count{ 0 };
        std::atomic<Clock::rep> sent_at{ 0 };
    };
    const auto sessions = std::make_shared<Sessions>();
    const UnfinishedCloseCase& how = GetParam();
    MeterServer& server = Serve([sessions, how](MeterSession& session) {
        if (++sessions->count == 1)
        {
            how.send(session);
            sessions->sent_at = Clock::now().time_since_epoch().count();
        }
        session.StaySilent();
    });
    StartOn(server.Port(), ShortRetryPause);
    // The wait's upper side is a hang's: the server would hold the connection for ever.
    ASSERT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 10s)) << "the worker still waits for the server";
    const auto waited = Clock::now() - Clock::time_point(Clock::duration(sessions->sent_at));
    EXPECT_GE(waited, 900ms);
    EXPECT_TRUE(server.WaitForConnections(2, 60s)) << "no new attempt after the pause";
    EXPECT_EQ(errors_.Lines().size(), 1u);
}

TEST_P(FeedWorkerUnfinishedCloseTest, StopsWhileWaitingForTheServerToClose)
{
    std::atomic<bool> sent{ false };
    MeterServer& server = Serve([&](MeterSession& session) {
        GetParam().send(session);
        sent = true;
        session.StaySilent();
    });
    StartOn(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return sent.load(); }, 3s));
    ASSERT_TRUE(WorkerReaches(FeedWorkerStep::Closing));
    std::this_thread::sleep_for(100ms);
    ExpectStopFrom({ FeedWorkerStep::Closing });
    EXPECT_TRUE(errors_.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Server, FeedWorkerUnfinishedCloseTest, testing::ValuesIn(UnfinishedCloses),
                         [](const testing::TestParamInfo<UnfinishedCloseCase>& info) {
    return std::string(info.param.what);
});

TEST_F(FeedWorkerTest, ARefusedConnectionIsReportedAndRetriedAfterThePause)
{
    RefusingPort refusing;
    const unsigned short port = refusing.Port();
    StartOn(port, ShortRetryPause);
    // A busy machine may let another attempt be refused before the server below listens.
    ASSERT_TRUE(WaitUntil([&] { return !errors_.Lines().empty(); }, 2s));
    const auto refused_at = Clock::now();
    refusing.Release();
    MeterServer& server = Serve(
        [](MeterSession& session) {
        session.SendText(Broadcast("Late", "A", "1"));
        session.StaySilent();
        },
        true, port);
    ASSERT_TRUE(TableZoneIs("Late", 50s));
    EXPECT_GE(Clock::now() - refused_at, ShortRetryPause - 100ms);
    EXPECT_EQ(server.Connections(), 1);
    // One line per refused attempt, none for the one that connected.
    const std::vector<std::string> lines = errors_.Lines();
    for (const std::string& line : lines)
        EXPECT_EQ(line, lines.front());
}

TEST_F(FeedWorkerTest, AChangedPortIsUsedFromTheNextAttemptOn)
{
    MeterServer& second = Serve([](MeterSession& session) {
        session.SendText(Broadcast("Second", "B", "2"));
        session.StaySilent();
    });
    std::atomic<bool> port_changed{ false };
    MeterServer& first = Serve([&](MeterSession& session) {
        session.SendText(Broadcast("First", "A", "1"));
        // While this connection is open the new port has no effect on it.
        SetPort(std::to_string(second.Port()));
        port_changed = true;
        session.Sleep(300ms);
        session.SendText(Broadcast("First again", "A", "1"));
        session.Sleep(100ms);
        session.Reset();
    });
    StartOn(first.Port(), ShortRetryPause);
    ASSERT_TRUE(TableZoneIs("First again"));
    ASSERT_TRUE(TableZoneIs("Second", 50s));
    EXPECT_EQ(first.Connections(), 1);
    EXPECT_EQ(second.Connections(), 1);
}

// Ports the resolver or the connect refuses: one line per attempt, nothing connects.
TEST_F(FeedWorkerTest, AnEmptyOrUnknownPortFailsEachAttemptWithOneLine)
{
    for (const std::string port : { "", "1.5" })
    {
        SetPort(port);
        StartFeedWorker();
        EXPECT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 2s)) << "port '" << port << "'";
        StopFeedWorker();
        EXPECT_EQ(errors_.Lines().size(), 1u) << errors_.Lines().back();
        errors_.Clear();
    }
}

// The stop, wherever the worker is: seen at the worker's next look, and it writes nothing.
TEST_F(FeedWorkerTest, StopsFromAReadOfASilentServer)
{
    MeterServer& server = Serve([](MeterSession& session) {
        session.SendText(Broadcast("Quiet", "A", "1"));
        session.StaySilent();
    });
    StartOn(server.Port());
    ASSERT_TRUE(TableZoneIs("Quiet"));
    ASSERT_TRUE(WorkerReaches(FeedWorkerStep::Reading));
    std::this_thread::sleep_for(50ms);
    ExpectStopFrom({ FeedWorkerStep::Reading });
    EXPECT_TRUE(errors_.Lines().empty());
    EXPECT_EQ(errors_.Pending(), "");
}

TEST_F(FeedWorkerTest, StopsFromAHandshakeTheServerNeverAnswers)
{
    MeterServer& server = Serve([](MeterSession&) {}, false);
    StartOn(server.Port());
    ASSERT_TRUE(server.WaitForConnections(1, 2s));
    ASSERT_TRUE(WorkerReaches(FeedWorkerStep::Handshaking));
    std::this_thread::sleep_for(50ms);
    ExpectStopFrom({ FeedWorkerStep::Handshaking });
    EXPECT_TRUE(errors_.Lines().empty());
}

TEST_F(FeedWorkerTest, StopsFromThePause)
{
    RefusingPort refusing;
    StartOn(refusing.Port());
    ASSERT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 2s));
    ASSERT_TRUE(WorkerReaches(FeedWorkerStep::Pausing));
    std::this_thread::sleep_for(100ms);
    ExpectStopFrom({ FeedWorkerStep::Pausing });
    EXPECT_EQ(errors_.Lines().size(), 1u);
}

TEST_F(FeedWorkerTest, StopsWhileConnecting)
{
    StalledListener listener;
#if defined(__linux__)
    const std::set<std::string> sockets_before = OwnSocketInodes();
#endif
    StartOn(listener.Port());
    ASSERT_TRUE(WorkerReaches(FeedWorkerStep::Connecting));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(errors_.Lines().empty()) << "the connect did not block: " << errors_.Lines().front();
#if defined(__linux__)
    EXPECT_TRUE(NewSocketConnectsTo(listener.Port(), sockets_before)) << "the worker is not connecting";
#endif
    ExpectStopFrom({ FeedWorkerStep::Connecting });
    EXPECT_TRUE(errors_.Lines().empty());
}

// Many large broadcasts queued in the socket: the stop waits for none of them.
TEST_F(FeedWorkerTest, StopsWhileMebibyteBroadcastsStreamBackToBack)
{
    // The server's session outlives this body, so it keeps a copy of its own.
    MeterServer& server = Serve([broadcast = SizedBroadcast(1u << 20, "Large")](MeterSession& session) {
        while (session.Sleep(0ms))
            session.SendText(broadcast);
    });
    for (int round = 0; round < 5; ++round)
    {
        SetTable({});
        StartOn(server.Port());
        ASSERT_TRUE(TableZoneIs("Large", 10s));
        std::this_thread::sleep_for(500ms);  // the server runs ahead and fills the socket's buffers
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectStopFrom({ FeedWorkerStep::Reading, FeedWorkerStep::Decoding }, MebibyteStreamStopHangBound);
    }
    EXPECT_TRUE(errors_.Lines().empty());
}

// Stops asked just as the worker has begun a decode of one of these broadcasts: the worker then
// decodes nothing that is queued behind it, and publishes at most the one whose last look came
// before the stop (the decoder's own looks are checked with the decoder).
TEST_F(FeedWorkerTest, AStopThatLandsInADecodeLetsNothingQueuedThrough)
{
    // The server's session outlives this body, so it keeps a copy of its own.
    MeterServer& server = Serve([broadcast = SizedBroadcast(1u << 20, "Large")](MeterSession& session) {
        while (session.Sleep(0ms))
            session.SendText(broadcast);
    });
    for (int round = 0; round < 8; ++round)
    {
        const uint64_t start = CombatBroadcastsPublished;
        StartOn(server.Port());
        ASSERT_TRUE(WaitUntil([&] { return CombatBroadcastsPublished >= start + 2; }, 10s));
        ASSERT_TRUE(WorkerReaches(FeedWorkerStep::Decoding));
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectStopFrom({ FeedWorkerStep::Decoding, FeedWorkerStep::Reading }, MebibyteStreamStopHangBound);
    }
}

TEST_F(FeedWorkerTest, StopsWhileDecodingAFastStreamAndRestartsCleanly)
{
    MeterServer& server = Serve([](MeterSession& session) {
        for (int i = 0; session.Sleep(0ms); ++i)
            session.SendText(Broadcast("Stream", "A", std::to_string(i)));
    });
    for (int round = 0; round < 10; ++round)
    {
        SetTable({});
        StartOn(server.Port());
        ASSERT_TRUE(TableZoneIs("Stream"));
        std::this_thread::sleep_for(20ms);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectStopFrom({ FeedWorkerStep::Reading, FeedWorkerStep::Decoding });
    }
    EXPECT_TRUE(errors_.Lines().empty());
}
}  // namespace
