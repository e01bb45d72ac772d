// The feed worker in this process against the scriptable meter server on ephemeral ports:
// keep-alives, decoding, failures, reconnection after the pause, the port change and the stop.
#include "common/stderr_capture.h"
#include "feed/feed_worker.h"
#include "feed/stop_bound.h"
#include "feed/table_snapshot.h"
#include "meter_server/meter_server.h"
#include "module/module_state.h"
#include "test_peers/refusing_port.h"
#include "test_peers/stalled_listener.h"

#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{
std::string Broadcast(const std::string& zone, const std::string& name, const std::string& dps)
{
    return R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":")" + zone +
           R"("},"Combatant":{")" + name + R"(":{"name":")" + name + R"(","Job":"Pld","encdps":")" + dps + R"("}}}})";
}

// A combat broadcast of at least `size` bytes: as many combatants of about 200 bytes as it takes.
std::string LargeBroadcast(size_t size)
{
    std::string text = R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":"Large"},"Combatant":{)";
    for (int i = 0; text.size() < size; ++i)
    {
        const std::string name = "C" + std::to_string(i);
        text += (i ? ",\"" : "\"") + name + R"(":{"name":")" + name + R"(","Job":"Pld","encdps":")" + std::to_string(i % 9000) +
                R"(","damage%":"1%","damage":"123456","swings":"321","misses":"4","crithit%":"12%","deaths":"0","Last10DPS":"1234.5"})";
    }
    return text + "}}}";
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
            fields >> slot >> local >> remote_address >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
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
    void StartOn(unsigned short port)
    {
        SetPort(std::to_string(port));
        StartFeedWorker();
    }
    // Stops the worker and tells how long the stop took.
    std::chrono::milliseconds TimedStop()
    {
        const auto start = Clock::now();
        StopFeedWorker();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }
    bool TableZoneIs(const std::string& zone, std::chrono::milliseconds timeout = 3s)
    {
        return WaitUntil([&] { return ReadTable().zone == zone; }, timeout);
    }

    StderrCapture                             errors_;
    std::vector<std::unique_ptr<MeterServer>> servers_;
};

TEST_F(FeedWorkerTest, ABroadcastReachesTheTableOverTheHandshakeTheServerExpects)
{
    std::string host, target;
    std::atomic<bool> seen{false};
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
    std::atomic<bool> dropped{false};
    MeterServer& server = Serve([&](MeterSession& session) {
        session.SendText("5");          // decoded, a bare number would end the connection
        replies.push_back(session.Read());
        session.SendBinary("[");
        replies.push_back(session.Read());
        session.SendText("");           // decoded as not JSON: no answer, the next reply is for "k"
        session.SendText("ab");
        session.SendText("k");
        replies.push_back(session.Read());
        session.SendText("[]");         // two bytes, decoded: a root array ends the connection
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
    std::atomic<int> sessions{0};
    std::atomic<Clock::rep> closed_at{0}, reconnected_at{0};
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
    ASSERT_TRUE(TableZoneIs("Second", 4s));
    const auto pause = Clock::duration(reconnected_at - closed_at);
    EXPECT_GE(pause, 4900ms);
    EXPECT_LT(pause, 6000ms);
    EXPECT_EQ(errors_.Lines().size(), 1u);
}

TEST_F(FeedWorkerTest, AMalformedCombatantDropsTheConnectionAndKeepsThePreviousRows)
{
    std::atomic<bool> dropped{false};
    MeterServer& server = Serve([&](MeterSession& session) {
        session.SendText(Broadcast("Before", "A", "10"));
        session.SendText(R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":"After"},"Combatant":{"x":"oops"}}})");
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
    int close_code;   // 0: the connection goes on and a keep-alive is answered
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
    std::atomic<int> code{-1};
    std::atomic<bool> done{false};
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

INSTANTIATE_TEST_SUITE_P(Messages, FeedWorkerRefusalTest, testing::Values(
    RefusalCase{ "InvalidUtf8Text", [](MeterSession& s) { s.SendText("\xff\xfe{}"); }, 1007 },
    RefusalCase{ "InvalidUtf8AsBinaryIsDecoded", [](MeterSession& s) { s.SendBinary("\xff\xfe{}"); }, 0 },
    RefusalCase{ "ExactlySixteenMiB", [](MeterSession& s) { s.SendText(std::string(16u << 20, ' ')); }, 0 },
    RefusalCase{ "OverSixteenMiB", [](MeterSession& s) { s.SendText(std::string((16u << 20) + 1, ' ')); }, 1009 }
), [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.what); });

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
        std::atomic<int>        count{0};
        std::atomic<Clock::rep> sent_at{0};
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
    StartOn(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 4s)) << "the worker still waits for the server";
    const auto waited = Clock::now() - Clock::time_point(Clock::duration(sessions->sent_at));
    EXPECT_GE(waited, 900ms);
    EXPECT_TRUE(server.WaitForConnections(2, 8s)) << "no new attempt after the pause";
    EXPECT_EQ(errors_.Lines().size(), 1u);
}

TEST_P(FeedWorkerUnfinishedCloseTest, StopsWhileWaitingForTheServerToClose)
{
    std::atomic<bool> sent{false};
    MeterServer& server = Serve([&](MeterSession& session) {
        GetParam().send(session);
        sent = true;
        session.StaySilent();
    });
    StartOn(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return sent.load(); }, 3s));
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(TimedStop(), 200ms);
    EXPECT_TRUE(errors_.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Server, FeedWorkerUnfinishedCloseTest, testing::ValuesIn(UnfinishedCloses),
    [](const testing::TestParamInfo<UnfinishedCloseCase>& info) { return std::string(info.param.what); });

TEST_F(FeedWorkerTest, ARefusedConnectionIsReportedAndRetriedAfterThePause)
{
    RefusingPort refusing;
    const unsigned short port = refusing.Port();
    StartOn(port);
    ASSERT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 2s));
    const auto refused_at = Clock::now();
    refusing.Release();
    MeterServer& server = Serve([](MeterSession& session) {
        session.SendText(Broadcast("Late", "A", "1"));
        session.StaySilent();
    }, true, port);
    ASSERT_TRUE(TableZoneIs("Late", 7s));
    EXPECT_GE(Clock::now() - refused_at, 4800ms);
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(errors_.Lines().size(), 1u);
}

TEST_F(FeedWorkerTest, AChangedPortIsUsedFromTheNextAttemptOn)
{
    MeterServer& second = Serve([](MeterSession& session) {
        session.SendText(Broadcast("Second", "B", "2"));
        session.StaySilent();
    });
    std::atomic<bool> port_changed{false};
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
    StartOn(first.Port());
    ASSERT_TRUE(TableZoneIs("First again"));
    ASSERT_TRUE(TableZoneIs("Second", 7s));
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

// The stop, wherever the worker is: it returns within 200 ms and writes nothing.
TEST_F(FeedWorkerTest, StopsFromAReadOfASilentServer)
{
    MeterServer& server = Serve([](MeterSession& session) {
        session.SendText(Broadcast("Quiet", "A", "1"));
        session.StaySilent();
    });
    StartOn(server.Port());
    ASSERT_TRUE(TableZoneIs("Quiet"));
    std::this_thread::sleep_for(50ms);
    EXPECT_LT(TimedStop(), 200ms);
    EXPECT_TRUE(errors_.Lines().empty());
    EXPECT_EQ(errors_.Pending(), "");
}

TEST_F(FeedWorkerTest, StopsFromAHandshakeTheServerNeverAnswers)
{
    MeterServer& server = Serve([](MeterSession&) {}, false);
    StartOn(server.Port());
    ASSERT_TRUE(server.WaitForConnections(1, 2s));
    std::this_thread::sleep_for(50ms);
    EXPECT_LT(TimedStop(), 200ms);
    EXPECT_TRUE(errors_.Lines().empty());
}

TEST_F(FeedWorkerTest, StopsFromThePause)
{
    RefusingPort refusing;
    StartOn(refusing.Port());
    ASSERT_TRUE(WaitUntil([&] { return errors_.Lines().size() == 1; }, 2s));
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(TimedStop(), 200ms);
    EXPECT_EQ(errors_.Lines().size(), 1u);
}

TEST_F(FeedWorkerTest, StopsWhileConnecting)
{
    StalledListener listener;
#if defined(__linux__)
    const std::set<std::string> sockets_before = OwnSocketInodes();
#endif
    StartOn(listener.Port());
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(errors_.Lines().empty()) << "the connect did not block: " << errors_.Lines().front();
#if defined(__linux__)
    EXPECT_TRUE(NewSocketConnectsTo(listener.Port(), sockets_before)) << "the worker is not connecting";
#endif
    EXPECT_LT(TimedStop(), 200ms);
    EXPECT_TRUE(errors_.Lines().empty());
}

// Many large broadcasts queued in the socket: the stop waits for none of them.
TEST_F(FeedWorkerTest, StopsWhileMebibyteBroadcastsStreamBackToBack)
{
    // The server's session outlives this body, so it keeps a copy of its own.
    MeterServer& server = Serve([broadcast = LargeBroadcast(1u << 20)](MeterSession& session) {
        while (session.Sleep(0ms))
            session.SendText(broadcast);
    });
    for (int round = 0; round < 5; ++round)
    {
        SetTable({});
        StartOn(server.Port());
        ASSERT_TRUE(TableZoneIs("Large", 10s));
        std::this_thread::sleep_for(500ms);  // the server runs ahead and fills the socket's buffers
        EXPECT_LT(TimedStop(), MebibyteStreamStopBound) << "round " << round;
    }
    EXPECT_TRUE(errors_.Lines().empty());
}

// The worker spends most of its time parsing these broadcasts, so most stops land in a parse: the
// decoder then publishes nothing more, nor does the worker decode what is queued behind it. Only a
// stop that comes in the instant between the last look and the publishing lets one more through.
TEST_F(FeedWorkerTest, AStopThatLandsInADecodePublishesNothingMore)
{
    // The server's session outlives this body, so it keeps a copy of its own.
    MeterServer& server = Serve([broadcast = LargeBroadcast(1u << 20)](MeterSession& session) {
        while (session.Sleep(0ms))
            session.SendText(broadcast);
    });
    int rounds_with_a_later_publish = 0;
    for (int round = 0; round < 8; ++round)
    {
        const uint64_t start = CombatBroadcastsPublished;
        StartOn(server.Port());
        ASSERT_TRUE(WaitUntil([&] { return CombatBroadcastsPublished >= start + 2; }, 10s));
        std::this_thread::sleep_for(100ms);
        const uint64_t at_stop = CombatBroadcastsPublished;
        StopFeedWorker();
        rounds_with_a_later_publish += CombatBroadcastsPublished != at_stop;
    }
    EXPECT_LE(rounds_with_a_later_publish, 1);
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
        EXPECT_LT(TimedStop(), 200ms) << "round " << round;
    }
    EXPECT_TRUE(errors_.Lines().empty());
}
} // namespace
