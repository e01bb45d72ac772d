// The standard error redirection: fd 2 becomes the write end of a pipe; closing it (by putting
// the original back) gives the reader its end of file.
#include "soak/stderr_line_counter.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

bool StderrLineCounter::Start()
{
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return false;
    std::fflush(stderr);
    original_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    dup2(pipe_ends[1], STDERR_FILENO);
    // Leaves fd 2 as this process's only write end, so replacing it later can end the reader's
    // input.
    close(pipe_ends[1]);
    const int read_end = pipe_ends[0], forward_to = original_;
    reader_ = std::thread([this, read_end, forward_to] {
        char buffer[4096];
        bool open_line = false;
        for (;;)
        {
            const ssize_t length = read(read_end, buffer, sizeof(buffer));
            if (length < 0 && errno == EINTR)
                continue;
            if (length <= 0)
                break;
            for (ssize_t i = 0; i < length; ++i)
                if (buffer[i] == '\n')
                    ++lines_;
            // Carried across reads: "a\nb" counts one line and leaves one open, and a following
            // "c\n" completes it as the second.
            open_line = buffer[length - 1] != '\n';
            for (ssize_t written = 0; written < length;)
            {
                const ssize_t n = write(forward_to, buffer + written, static_cast<size_t>(length - written));
                if (n < 0 && errno == EINTR)
                    continue;
                // A failed write drops the rest of this chunk, but reading goes on so that writers
                // to the pipe do not block.
                if (n <= 0)
                    break;
                written += n;
            }
        }
        if (open_line)
            ++lines_;
        close(read_end);
    });
    return true;
}

void StderrLineCounter::Stop()
{
    if (original_ < 0)
        return;
    // Flushed while fd 2 is still the pipe, so that buffered text is counted too.
    std::fflush(stderr);
    // Must precede the join, since the reader waits for end of file; original_ stays open until
    // the reader has forwarded everything.
    dup2(original_, STDERR_FILENO);
    reader_.join();
    close(original_);
    original_ = -1;
}
