// qumo_meter_server [--port N] [--interval MS] [--combatants N]: the sample meter server. Plays
// the scripted encounter to every client, one broadcast per interval, with a one-byte keep-alive
// now and then whose "." answer it checks. Logs to standard output; stops on Ctrl-C or SIGTERM.
#include "meter_server/encounter.h"
#include "meter_server/meter_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

namespace
{
std::mutex LogLock;

// Called from the main thread, the accept thread and each session's thread; the lock keeps their
// lines whole, and endl flushes each at once.
void Log(const std::string& line)
{
    std::lock_guard<std::mutex> guard(LogLock);
    std::cout << "meter_server: " << line << std::endl;
}

constexpr int KeepAliveEvery = 5;  // broadcasts between keep-alive messages

// Runs on the session's own thread, so each client starts at second 1. It returns when Sleep
// reports a stop; a failed send or read leaves by exception, which the server catches and logs.
void PlayEncounter(MeterSession& session, std::chrono::milliseconds interval, int combatants)
{
    Log("client connected to " + session.RequestTarget() + " with Host " + session.RequestHost());
    // Counts broadcasts, not real time: with an interval of 100 ms, ten encounter seconds pass in
    // about one.
    for (int second = 1;; ++second)
    {
        session.SendText(EncounterBroadcast(second, combatants));
        Log("broadcast " + std::to_string(second) + " sent");
        if (second % KeepAliveEvery == 0)
        {
            session.SendText("k");
            // Blocks until the client sends a message, so broadcast 6 waits for the answer to the
            // keep-alive after broadcast 5. A wrong answer is only logged.
            const std::string answer = session.Read();
            Log(answer == "." ? "keep-alive answered \".\""
                              : "keep-alive answered with \"" + answer + "\", expected \".\"");
        }
        if (!session.Sleep(interval))
            return;
    }
}

// Accepts only a whole decimal number within the range: "80x" stops at the x, and an empty text
// leaves end at its start. The value is written even when the result is false.
bool ReadNumber(const char* text, long low, long high, long* value)
{
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text && *value >= low && *value <= high;
}
}  // namespace

int main(int argc, char** argv)
{
    long port = 10501, interval_ms = 1000, combatants = PartySize;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const bool has_value = i + 1 < argc;
        // The extra step skips the value just read. An unknown option, a missing value or one out
        // of range ends in the usage text and exit code 2.
        if (option == "--port" && has_value && ReadNumber(argv[i + 1], 0, 65535, &port))
            ++i;
        else if (option == "--interval" && has_value && ReadNumber(argv[i + 1], 1, 3600000, &interval_ms))
            ++i;
        else if (option == "--combatants" && has_value && ReadNumber(argv[i + 1], 1, MaxCombatants, &combatants))
            ++i;
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--port N (default 10501, 0 for any free port)] [--interval MS (default 1000)]"
                         " [--combatants N (1 to %d, default %d)]\n",
                         argv[0], MaxCombatants, PartySize);
            return 2;
        }
    }

    try
    {
        const std::chrono::milliseconds interval(interval_ms);
        const int members = static_cast<int>(combatants);
        // Listening starts in the constructor, which throws if the port cannot be bound. The
        // script copies its settings, as sessions run on other threads.
        MeterServer server(
            static_cast<unsigned short>(port),
            [interval, members](MeterSession& session) { PlayEncounter(session, interval, members); }, true, Log);
        Log("listening on 127.0.0.1:" + std::to_string(server.Port()) + " target /MiniParse");

        // Serves the signals alone; run returns once the single wait has completed, and the main
        // thread then stops the server.
        boost::asio::io_context io;
        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([](const boost::system::error_code&, int signal) {
            Log(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        });
        io.run();
        server.Stop();
        Log("stopped");
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "meter_server: %s\n", error.what());
        return 1;
    }
    return 0;
}
