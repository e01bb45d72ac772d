// The feed worker: keeps the WebSocket connection to the meter server, answers one-byte
// messages with "." and hands every other message to DecodeCombatMessage. The worker body
// runs on its own thread and never calls Dear ImGui; StartFeedWorker and StopFeedWorker run on the
// host's thread.
#include "feed/feed_worker.h"

#include "feed/combat_decoder.h"
#include "feed/feed_socket.h"
#include "platform/platform.h"
#include "platform/platform_socket.h"
#include "state/state_access.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace
{
constexpr const char* ServerHost = "127.0.0.1";
constexpr const char* RequestTarget = "/MiniParse";
// Set before the worker starts, read by the worker only.
std::chrono::milliseconds RetryPause = DefaultRetryPause;
// A message is read in pieces of at most this size, with a look at the stop after each, so that a
// stop does not wait for the rest of a large message that is already queued in the socket.
constexpr std::size_t ReadPiece = 64 << 10;

// What the host's thread needs to stop the worker wherever it is. A blocked socket call is
// reached through `stop_handle`, a second descriptor of the attempt's socket that the stop owns, since
// the WebSocket layer may close the attempt's own descriptor at any time on the worker thread (a
// connect never blocks: it waits in slices that see the stop). `lock` guards the writing of
// `stop_requested` and `stop_handle`; it is never held together with TableLock, nor across a
// blocking network call. `stop_requested` is also read without it, between the worker's steps.
struct FeedWorkerControl
{
    std::thread* thread = nullptr;  // heap-held: a joinable std::thread destroyed at unload would terminate
    std::mutex lock;
    std::condition_variable wake;                   // ends the pause early
    std::atomic<bool> stop_requested{ false };      // what FeedStopRequested answers
    PlatformSocket stop_handle = NoPlatformSocket;  // second descriptor of the current attempt's socket

    // How a stop lands: the worker's announced step, the steps it begins after a stop, and what
    // the last stop found (written by StopFeedWorker on the host's thread).
    std::atomic<FeedWorkerStep> step{ FeedWorkerStep::Starting };
    std::atomic<int> steps_begun_after_stop{ 0 };
    uint64_t published_when_asked = 0;
    FeedStopOutcome last_outcome;
};
FeedWorkerControl Worker;

// Thrown inside an attempt once FeedStopRequested says so; ends the worker without a report.
struct FeedStopUnwind
{
};

void ThrowIfFeedStopRequested()
{
    if (FeedStopRequested())
        throw FeedStopUnwind{};
}

void DropStopHandle()
{
    if (Worker.stop_handle != NoPlatformSocket)
        PlatformCloseSocket(Worker.stop_handle);
    Worker.stop_handle = NoPlatformSocket;
}

// Drops the stop's descriptor when the attempt ends, however it ends.
struct StopHandleScope
{
    StopHandleScope() = default;
    StopHandleScope(const StopHandleScope&) = delete;
    StopHandleScope& operator=(const StopHandleScope&) = delete;
    ~StopHandleScope()
    {
        std::lock_guard<std::mutex> guard(Worker.lock);
        DropStopHandle();
    }
};

// Tries the endpoints in order, closing and reopening the socket for each, as asio's connect
// does. The reopening happens under Worker.lock, so the stop always holds a descriptor of the
// socket that is about to connect; without one the endpoint counts as failed. The connect waits
// in slices that look at the stop, so a stop that lands before it has begun is seen as well.
void ConnectToAny(FeedSocket& socket, const tcp::resolver::results_type& endpoints)
{
    boost::system::error_code error = net::error::not_found;
    for (const auto& entry : endpoints)
    {
        {
            std::lock_guard<std::mutex> guard(Worker.lock);
            ThrowIfFeedStopRequested();
            DropStopHandle();
            boost::system::error_code ignored;
            socket.close(ignored);
            socket.open(entry.endpoint().protocol(), error);
            if (!error)
                Worker.stop_handle = PlatformDuplicateSocket(socket.native_handle());
            if (!error && Worker.stop_handle == NoPlatformSocket)
                error = net::error::no_descriptors;
        }
        if (!error)
            ConnectUnlessFeedStopRequested(socket, entry.endpoint(), error);
        ThrowIfFeedStopRequested();
        if (!error)
            return;
    }
    throw boost::system::system_error(error, "connect");
}

// One connection: connect, handshake, then read messages until the connection ends.
void RunAttempt(net::io_context& io, tcp::resolver& resolver)
{
    const std::string port = ReadPortUnderTableLock();

    FeedSocket socket(io);
    StopHandleScope stop_handle;

    // Resolve and connect to the meter server.
    BeginFeedWorkerStep(FeedWorkerStep::Connecting);
    const tcp::resolver::results_type endpoints = resolver.resolve(ServerHost, port);
    ConnectToAny(socket, endpoints);

    // Upgrade to WebSocket; the stream uses the socket without owning it.
    websocket::stream<FeedSocket&> stream(socket);
    BeginFeedWorkerStep(FeedWorkerStep::Handshaking);
    stream.handshake(std::string(ServerHost) + ":" + port, RequestTarget);
    ThrowIfFeedStopRequested();

    // After the stop has shut the socket down, what the server sent before is still handed over
    // (a receive buffer may hold many large messages), so the stop is looked at after every read.
    while (socket.is_open())
    {
        // Read one whole message into a fresh buffer.
        std::string message;
        {
            beast::flat_buffer buffer;
            do
            {
                BeginFeedWorkerStep(FeedWorkerStep::Reading);
                stream.read_some(buffer, ReadPiece);
                ThrowIfFeedStopRequested();
            } while (!stream.is_message_done());
            message = beast::buffers_to_string(buffer.data());
        }

        // A one-byte message is the server's keep-alive: answer ".", decode nothing.
        if (message.size() == 1)
        {
            stream.write(net::buffer(".", 1));
            continue;
        }
        BeginFeedWorkerStep(FeedWorkerStep::Decoding);
        DecodeCombatMessage(message, FeedStopRequested);
        ThrowIfFeedStopRequested();
    }
}

// Reports an ended attempt unless a stop caused it; the stop itself writes nothing.
void ReportFailure(const char* description)
{
    std::lock_guard<std::mutex> guard(Worker.lock);
    if (Worker.stop_requested)
        return;
    PlatformErrorLine(description);
}

// Waits out the pause between attempts; false when a stop ended it. A pause is never begun after
// a stop: the stop is looked at under the lock the stop takes.
bool PauseBeforeRetry()
{
    std::unique_lock<std::mutex> guard(Worker.lock);
    if (Worker.stop_requested)
        return false;
    BeginFeedWorkerStep(FeedWorkerStep::Pausing);
    return !Worker.wake.wait_for(guard, RetryPause, [] { return Worker.stop_requested.load(); });
}

void FeedWorker()
{
    for (;;)
    {
        // The I/O context and resolver live through the pause; everything else per attempt.
        std::unique_ptr<net::io_context> io;
        std::unique_ptr<tcp::resolver> resolver;
        try
        {
            io = std::make_unique<net::io_context>();
            resolver = std::make_unique<tcp::resolver>(*io);
            RunAttempt(*io, *resolver);
        }
        catch (const FeedStopUnwind&)
        {
            return;
        }
        catch (const std::exception& error)
        {
            ReportFailure(error.what());
        }
        catch (...)
        {
        }
        if (!PauseBeforeRetry())
            return;
    }
}
}  // namespace

bool FeedStopRequested()
{
    return Worker.stop_requested.load();
}

const char* FeedWorkerStepName(FeedWorkerStep step)
{
    switch (step)
    {
    case FeedWorkerStep::Starting: return "starting";
    case FeedWorkerStep::Connecting: return "connecting";
    case FeedWorkerStep::Handshaking: return "handshaking";
    case FeedWorkerStep::Reading: return "reading";
    case FeedWorkerStep::Decoding: return "decoding";
    case FeedWorkerStep::Closing: return "closing";
    case FeedWorkerStep::Pausing: return "pausing";
    }
    return "?";
}

void BeginFeedWorkerStep(FeedWorkerStep step)
{
    Worker.step.store(step, std::memory_order_relaxed);
    if (Worker.stop_requested.load())
        Worker.steps_begun_after_stop.fetch_add(1, std::memory_order_relaxed);
}

FeedWorkerStep CurrentFeedWorkerStep()
{
    return Worker.step.load(std::memory_order_relaxed);
}

FeedStopOutcome LastFeedStopOutcome()
{
    return Worker.last_outcome;
}

void StartFeedWorker(std::chrono::milliseconds retry_pause)
{
    if (Worker.thread)
        return;
    RetryPause = retry_pause;
    {
        std::lock_guard<std::mutex> guard(Worker.lock);
        Worker.stop_requested = false;
        Worker.step = FeedWorkerStep::Starting;
        Worker.steps_begun_after_stop = 0;
    }
    Worker.thread = new std::thread(FeedWorker);
}

void StopFeedWorker()
{
    if (!Worker.thread)
        return;
    {
        std::lock_guard<std::mutex> guard(Worker.lock);
        Worker.last_outcome.found_in = Worker.step.load();
        Worker.published_when_asked = CombatBroadcastsPublishedSoFar();
        Worker.stop_requested = true;
        if (Worker.stop_handle != NoPlatformSocket)
            PlatformReleaseBlockedCalls(Worker.stop_handle);
    }
    Worker.wake.notify_all();
    Worker.thread->join();
    delete Worker.thread;
    Worker.thread = nullptr;
    Worker.last_outcome.steps_begun_after = Worker.steps_begun_after_stop.load();
    Worker.last_outcome.published_after = CombatBroadcastsPublishedSoFar() - Worker.published_when_asked;
}
