// A small WebSocket meter server on 127.0.0.1, target "/MiniParse": each accepted connection runs
// a session script on a thread of its own. The sample meter server and the feed tests share it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MeterSession;
using SessionScript = std::function<void(MeterSession&)>;
using ServerLog = std::function<void(const std::string&)>;

// What a session script can do with its client. Every call blocks on the session's thread;
// network failures throw boost::system::system_error.
class MeterSession
{
public:
    struct Connection;
    MeterSession(Connection& connection, const std::atomic<bool>& stopping, std::mutex& lock,
                 std::condition_variable& wake);

    const std::string& RequestHost() const;    // the client's Host header
    const std::string& RequestTarget() const;  // the handshake's request target

    void SendText(const std::string& text);
    void SendBinary(const std::string& bytes);
    // Writes bytes straight to the TCP connection, outside the WebSocket layer: a hand-made frame,
    // such as a close frame that the server then never follows up.
    void SendRaw(const std::string& bytes);
    // The next message from the client, whole.
    std::string Read();
    // The code of the close frame the client sent, once a Read has failed on it.
    int CloseCode() const;
    // Sends a close frame with the given code and waits for the client's answer.
    void Close(int code);
    // Drops the TCP connection with a reset, without a WebSocket closing handshake.
    void Reset();
    // Waits, sending and reading nothing; false when the server is stopping.
    bool Sleep(std::chrono::milliseconds duration);
    // Holds the connection open and silent until the server stops.
    void StaySilent();

private:
    Connection& connection_;
    const std::atomic<bool>& stopping_;
    std::mutex& lock_;
    std::condition_variable& wake_;
};

class MeterServer
{
public:
    // Listens on 127.0.0.1:port (0 picks a free port). With websocket false the connections are
    // plain TCP: accepted, never answered, held until the server stops.
    // The log, when given, hears of each connection and each session's end (from any thread).
    MeterServer(unsigned short port, SessionScript script, bool websocket = true, ServerLog log = {});
    ~MeterServer();
    MeterServer(const MeterServer&) = delete;
    MeterServer& operator=(const MeterServer&) = delete;

    unsigned short Port() const { return port_; }
    int Connections() const { return connections_; }
    bool WaitForConnections(int count, std::chrono::milliseconds timeout) const;
    // Ends the sessions' waits, stops accepting and joins every thread.
    void Stop();

private:
    struct Impl;
    void AcceptLoop();
    void RunSession(std::shared_ptr<MeterSession::Connection> connection);
    void RunScript(MeterSession& session, MeterSession::Connection& connection);

    std::unique_ptr<Impl> impl_;
    SessionScript script_;
    bool websocket_;
    ServerLog log_;
    unsigned short port_ = 0;
    std::atomic<int> connections_{ 0 };
    std::atomic<bool> stopping_{ false };
    mutable std::mutex lock_;
    mutable std::condition_variable wake_;
    std::thread acceptor_thread_;
    std::vector<std::thread> sessions_;
};
