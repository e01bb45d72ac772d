// The shared meter server: a blocking accept loop and one blocking thread per session.
#include "meter_server/meter_server.h"

#include "platform/platform_socket.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Defined here so that the header needs no Boost types. The list lets Stop reach the connections
// whose sessions are still running.
struct MeterServer::Impl
{
    net::io_context io;
    tcp::acceptor acceptor{ io };
    std::vector<std::shared_ptr<MeterSession::Connection>> connections;  // under MeterServer::lock_
};

// Stop releases sessions blocked on a client through a second descriptor of each socket, since
// the WebSocket layer may close the session's own descriptor on the session's thread.
struct MeterSession::Connection
{
    // The stream refers to the socket member, which must therefore be declared before it. The
    // handle is duplicated from that member, since the parameter has already been moved from.
    explicit Connection(tcp::socket accepted)
        : socket(std::move(accepted)), stream(socket), stop_handle(PlatformDuplicateSocket(socket.native_handle()))
    {
    }
    ~Connection() { DropStopHandle(); }
    // May be called repeatedly, as Reset, RunSession and the destructor do: the handle is cleared
    // once closed. While Stop can still find the connection, the caller must hold the server's
    // lock.
    void DropStopHandle()
    {
        if (stop_handle != NoPlatformSocket)
            PlatformCloseSocket(stop_handle);
        stop_handle = NoPlatformSocket;
    }
    tcp::socket socket;
    websocket::stream<tcp::socket&> stream;
    std::string host;
    std::string target;
    PlatformSocket stop_handle;
};

MeterSession::MeterSession(Connection& connection, const std::atomic<bool>& stopping, std::mutex& lock,
                           std::condition_variable& wake)
    : connection_(connection), stopping_(stopping), lock_(lock), wake_(wake)
{
}

const std::string& MeterSession::RequestHost() const
{
    return connection_.host;
}
const std::string& MeterSession::RequestTarget() const
{
    return connection_.target;
}

// The text or binary mode stays set on the stream, so each send sets its own before writing.
void MeterSession::SendText(const std::string& text)
{
    connection_.stream.text(true);
    connection_.stream.write(net::buffer(text));
}

void MeterSession::SendBinary(const std::string& bytes)
{
    connection_.stream.binary(true);
    connection_.stream.write(net::buffer(bytes));
}

void MeterSession::SendRaw(const std::string& bytes)
{
    net::write(connection_.socket, net::buffer(bytes));
}

std::string MeterSession::Read()
{
    beast::flat_buffer buffer;
    connection_.stream.read(buffer);
    return beast::buffers_to_string(buffer.data());
}

int MeterSession::CloseCode() const
{
    return connection_.stream.reason().code;
}

void MeterSession::Close(int code)
{
    connection_.stream.close(websocket::close_reason(static_cast<std::uint16_t>(code)));
}

// Lingering for zero seconds makes the close send a reset instead of an orderly end. The stop
// handle goes first, under the lock because Stop may be using it.
void MeterSession::Reset()
{
    boost::system::error_code ignored;
    connection_.socket.set_option(net::socket_base::linger(true, 0), ignored);
    {
        // The reset goes out when the last descriptor of the socket closes.
        std::lock_guard<std::mutex> guard(lock_);
        connection_.DropStopHandle();
    }
    connection_.socket.close(ignored);
}

// The wait yields the stopping flag, hence the negation: true after the full duration, false on a
// stop, at once if it had already begun. The condition is also notified for new connections, and
// the predicate makes the wait go on then.
bool MeterSession::Sleep(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> guard(lock_);
    return !wake_.wait_for(guard, duration, [this] { return stopping_.load(); });
}

void MeterSession::StaySilent()
{
    std::unique_lock<std::mutex> guard(lock_);
    wake_.wait(guard, [this] { return stopping_.load(); });
}

// Any failure to open, bind or listen throws before a thread exists. The accept thread starts
// last, when the port and all it uses are in place.
MeterServer::MeterServer(unsigned short port, SessionScript script, bool websocket, ServerLog log)
    : impl_(std::make_unique<Impl>()), script_(std::move(script)), websocket_(websocket), log_(std::move(log))
{
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(net::socket_base::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    // Asks the socket for its port, since a requested port of 0 is replaced by one the system
    // picks.
    port_ = impl_->acceptor.local_endpoint().port();
    acceptor_thread_ = std::thread([this] { AcceptLoop(); });
}

MeterServer::~MeterServer()
{
    Stop();
}

// Counts every connection accepted so far, including those that have ended: two clients that came
// and went satisfy a count of 2.
bool MeterServer::WaitForConnections(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(lock_);
    return wake_.wait_for(guard, timeout, [&] { return connections_ >= count; });
}

// Sets the flag, releases the blocked sessions, then joins the accept thread and lastly the
// sessions. A later call finds the accept thread no longer joinable and returns, so the destructor
// may follow an explicit Stop.
void MeterServer::Stop()
{
    if (!acceptor_thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Set under the lock so that a session cannot test the flag, miss the notification and
        // then sleep on.
        stopping_ = true;
        // Sessions blocked on a client that neither reads nor writes are released too.
        for (const auto& connection : impl_->connections)
            if (connection->stop_handle != NoPlatformSocket)
                PlatformReleaseBlockedCalls(connection->stop_handle);
    }
    wake_.notify_all();
    // A blocking accept is released by one last connection of our own.
    {
        net::io_context io;
        tcp::socket waker(io);
        boost::system::error_code ignored;
        waker.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), ignored);
        acceptor_thread_.join();
    }
    // The accept thread alone adds to this list, so after its join the list needs no lock. The
    // lock must not be held here, because each session takes it to finish.
    for (std::thread& session : sessions_)
        session.join();
    sessions_.clear();
    impl_->connections.clear();
}

void MeterServer::AcceptLoop()
{
    for (;;)
    {
        tcp::socket socket(impl_->io);
        boost::system::error_code error;
        impl_->acceptor.accept(socket, error);
        // Tested before the error, so that the waking connection, or a failed accept during a
        // stop, ends the loop without starting a session.
        if (stopping_)
            return;
        if (error)
            continue;
        auto connection = std::make_shared<MeterSession::Connection>(std::move(socket));
        {
            std::lock_guard<std::mutex> guard(lock_);
            ++connections_;
            impl_->connections.push_back(connection);
        }
        wake_.notify_all();
        if (log_)
            log_("connection " + std::to_string(connections_) + " accepted");
        // The thread shares ownership of the connection. Its entry stays in the list after the
        // session ends, until Stop joins it.
        sessions_.emplace_back([this, connection] { RunSession(connection); });
    }
}

// The session only borrows the connection, which the shared pointer keeps alive. Erasing it from
// the list therefore does not close the socket while the lock is held.
void MeterServer::RunSession(std::shared_ptr<MeterSession::Connection> connection)
{
    MeterSession session(*connection, stopping_, lock_, wake_);
    RunScript(session, *connection);
    // The connection closes as this thread ends; Stop no longer needs to reach it.
    std::lock_guard<std::mutex> guard(lock_);
    connection->DropStopHandle();
    auto& connections = impl_->connections;
    connections.erase(std::remove(connections.begin(), connections.end(), connection), connections.end());
}

// Catches standard exceptions here because one that left the thread's function would end the
// process. A client that disconnects during a read or write also ends its session this way.
void MeterServer::RunScript(MeterSession& session, MeterSession::Connection& connection)
{
    try
    {
        if (!websocket_)
        {
            session.StaySilent();
            return;
        }
        // Read the upgrade request ourselves, to keep its target and Host header.
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::read(connection.socket, buffer, request);
        connection.target = std::string(request.target());
        connection.host = std::string(request[http::field::host]);
        // The comparison is exact, so a target with a query string is refused as well. The refused
        // client gets a 404 and the script does not run.
        if (connection.target != "/MiniParse")
        {
            http::response<http::string_body> refusal(http::status::not_found, request.version());
            refusal.body() = "unknown target";
            refusal.prepare_payload();
            http::write(connection.socket, refusal);
            return;
        }
        // Completes the handshake from the request already read; the script can exchange messages
        // only after this.
        connection.stream.accept(request);
        script_(session);
        if (log_)
            log_("session ended");
    }
    catch (const std::exception& error)
    {
        if (log_)
            log_(std::string("session ended: ") + error.what());
    }
}
