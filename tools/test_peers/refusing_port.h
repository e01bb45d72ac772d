// A loopback port that refuses connections: bound without listening, and held, so that no other
// test running alongside can take it meanwhile.
#pragma once

#include <boost/asio/ip/tcp.hpp>

class RefusingPort
{
public:
    RefusingPort() : socket_(io_)
    {
        socket_.open(boost::asio::ip::tcp::v4());
        socket_.bind({ boost::asio::ip::make_address("127.0.0.1"), 0 });
    }
    unsigned short Port() const { return socket_.local_endpoint().port(); }
    // Frees the port for a server of the test's own.
    void Release() { socket_.close(); }

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_;
};
