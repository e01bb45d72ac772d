// Waits on the feed worker's socket in slices of 50 ms, each followed by a look at the stop, so
// that a stop is seen whenever it comes. Runs on the feed worker only.
#include "feed/feed_socket.h"

#include "feed/feed_worker.h"

#include <boost/asio/error.hpp>

#if defined(_WIN32)
#include <winsock2.h>
#else
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#endif

#include <algorithm>

namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr std::chrono::milliseconds WaitSlice(50);

enum class SocketEvent
{
    Readable,
    Writable
};

boost::system::error_code LastSocketError()
{
#if defined(_WIN32)
    return boost::system::error_code(::WSAGetLastError(), boost::system::system_category());
#else
    return boost::system::error_code(errno, boost::system::system_category());
#endif
}

// 1 when the socket is ready (or has failed: a failed connect counts as ready), 0 when the time ran
// out, -1 on an error of the wait itself.
int WaitFor(FeedSocket& socket, SocketEvent event, std::chrono::milliseconds timeout, boost::system::error_code& error)
{
#if defined(_WIN32)
    // Windows reports a failed connect among the exceptions, not as writable.
    fd_set wanted, failed;
    FD_ZERO(&wanted);
    FD_ZERO(&failed);
    FD_SET(socket.native_handle(), &wanted);
    FD_SET(socket.native_handle(), &failed);
    timeval limit{ static_cast<long>(timeout.count() / 1000), static_cast<long>(timeout.count() % 1000 * 1000) };
    const int result = ::select(0, event == SocketEvent::Readable ? &wanted : nullptr,
                                event == SocketEvent::Writable ? &wanted : nullptr, &failed, &limit);
    if (result == SOCKET_ERROR)
    {
        error = LastSocketError();
        return -1;
    }
    return result > 0 ? 1 : 0;
#else
    pollfd entry{ socket.native_handle(), static_cast<short>(event == SocketEvent::Readable ? POLLIN : POLLOUT), 0 };
    const int result = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    if (result < 0)
    {
        if (errno == EINTR)
            return 0;
        error = LastSocketError();
        return -1;
    }
    return result > 0 ? 1 : 0;
#endif
}

// The outcome of a connect that has finished in the background.
boost::system::error_code ConnectOutcome(FeedSocket& socket)
{
    int outcome = 0;
#if defined(_WIN32)
    int length = sizeof(outcome);
    if (::getsockopt(socket.native_handle(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&outcome), &length) != 0)
        return LastSocketError();
#else
    socklen_t length = sizeof(outcome);
    if (::getsockopt(socket.native_handle(), SOL_SOCKET, SO_ERROR, &outcome, &length) != 0)
        return LastSocketError();
#endif
    return boost::system::error_code(outcome, boost::system::system_category());
}
}  // namespace

void ConnectUnlessFeedStopRequested(FeedSocket& socket, const tcp::endpoint& endpoint, boost::system::error_code& error)
{
    socket.non_blocking(true, error);
    if (error)
        return;
    if (::connect(socket.native_handle(), endpoint.data(), static_cast<int>(endpoint.size())) != 0)
    {
        error = LastSocketError();
        if (error == net::error::in_progress || error == net::error::would_block)
        {
            error = {};
            for (;;)
            {
                if (FeedStopRequested())
                {
                    error = net::error::operation_aborted;
                    break;
                }
                BeginFeedWorkerStep(FeedWorkerStep::Connecting);
                const int ready = WaitFor(socket, SocketEvent::Writable, WaitSlice, error);
                if (ready < 0)
                    break;
                if (ready > 0)
                {
                    error = ConnectOutcome(socket);
                    break;
                }
            }
        }
    }
    // The handshake and the reads that follow are blocking calls again.
    boost::system::error_code ignored;
    socket.non_blocking(false, ignored);
}

void teardown(boost::beast::role_type, FeedSocket& socket, boost::system::error_code& error)
{
    const auto deadline = Clock::now() + CloseHandshakeWait;
    while (!FeedStopRequested())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        BeginFeedWorkerStep(FeedWorkerStep::Closing);
        const int ready = WaitFor(socket, SocketEvent::Readable, std::min(left, WaitSlice), error);
        if (ready < 0)
            return;
        if (ready == 0)
            continue;
        char discarded[2048];
        socket.read_some(net::buffer(discarded), error);
        if (error == net::error::eof)
        {
            error = {};
            break;
        }
        if (error)
            return;
    }
    // The worker is always the client: it ends its side once the server has ended its own, or
    // once the wait is over.
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
}
