// Counts the lines written to the standard error stream (fd 2) while it is redirected to a pipe;
// a reader thread counts them and passes them on to the original stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class StderrLineCounter
{
public:
    // Redirects fd 2 to the pipe. False when the pipe cannot be made (fd 2 is then untouched).
    bool Start();
    // Puts the original fd 2 back and waits for the reader to pass on the rest; also done on
    // destruction.
    void Stop();
    ~StderrLineCounter() { Stop(); }

    // Lines seen so far; a last line without its newline counts once Stop has run.
    uint64_t Lines() const { return lines_; }

private:
    int original_ = -1;
    std::thread reader_;
    std::atomic<uint64_t> lines_{ 0 };
};
