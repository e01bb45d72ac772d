// The sample meter server as a child process of the soak program: started with the given
// arguments, its port read from its "listening on 127.0.0.1:PORT" line, stopped with SIGTERM.
#pragma once

#include <string>
#include <thread>
#include <vector>

class MeterServerProcess
{
public:
    // Starts the server and waits for its listening line. False with a reason on failure.
    bool Start(const std::string& path, const std::vector<std::string>& arguments, std::string* error);
    // SIGTERM, then waits for the server to end; also done on destruction.
    void Stop();
    ~MeterServerProcess() { Stop(); }

    int Port() const { return port_; }

private:
    int pid_ = -1;
    int port_ = 0;
    std::thread drain_;  // reads and drops the server's log once the port is known
};
