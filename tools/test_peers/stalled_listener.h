// A loopback listener that never accepts, its queue filled by connects that never complete (the
// I/O context is not run), so that the next connect to it waits.
#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <vector>

class StalledListener
{
public:
    StalledListener() : acceptor_(io_, { boost::asio::ip::make_address("127.0.0.1"), 0 })
    {
        acceptor_.listen(0);
        for (int i = 0; i < 4; ++i)
        {
            fillers_.push_back(std::make_unique<boost::asio::ip::tcp::socket>(io_));
            fillers_.back()->async_connect(acceptor_.local_endpoint(), [](const boost::system::error_code&) {});
        }
    }
    unsigned short Port() const { return acceptor_.local_endpoint().port(); }

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::vector<std::unique_ptr<boost::asio::ip::tcp::socket>> fillers_;
};
