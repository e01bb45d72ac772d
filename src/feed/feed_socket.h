// The feed worker's socket and the two waits on it that a stop must always reach: the connect and
// the end of the close handshake. Runs on the feed worker only.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/role.hpp>

#include <chrono>

// How long the worker waits for the server to end the TCP connection after a close frame (or a
// protocol error of the server's) before dropping the connection itself.
constexpr std::chrono::milliseconds CloseHandshakeWait(1000);

// The attempt's socket. A type of its own so that the WebSocket layer ends a closing connection
// through the teardown below, instead of reading until the server closes, however long that takes.
struct FeedSocket : boost::asio::ip::tcp::socket
{
    explicit FeedSocket(boost::asio::io_context& io) : boost::asio::ip::tcp::socket(io) {}
};

// Connects the open socket to the endpoint. connect() itself does not block: a stop that comes
// before a blocking connect has begun could not reach it, since shutting down a socket that is not
// yet connecting does nothing. The outcome is waited for in short slices, each followed by a look
// at the stop; a stop ends the wait with operation_aborted.
void ConnectUnlessFeedStopRequested(FeedSocket& socket, const boost::asio::ip::tcp::endpoint& endpoint,
                                    boost::system::error_code& error);

// Called by the WebSocket layer once it has sent or answered a close frame: waits, at most
// CloseHandshakeWait and no longer than a stop, for the server to end the connection, discarding
// what it still sends, then closes the socket. Running out of time is no error of its own: the
// read then fails with the reason the connection was closing.
void teardown(boost::beast::role_type role, FeedSocket& socket, boost::system::error_code& error);
