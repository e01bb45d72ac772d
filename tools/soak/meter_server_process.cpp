// The meter server child: fork and exec with its standard output on a pipe; the standard error
// stream stays the soak program's own.
#include "soak/meter_server_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

bool MeterServerProcess::Start(const std::string& path, const std::vector<std::string>& arguments, std::string* error)
{
    int log[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 makes on
    // standard output lacks the flag and survives.
    if (pipe2(log, O_CLOEXEC) != 0)
    {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // The pointers borrow from path and arguments, and the array is complete before the fork, so
    // the child allocates nothing.
    std::vector<char*> argv{ const_cast<char*>(path.c_str()) };
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0)
    {
        // The server also ends when the soak program dies without stopping it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(log[1], STDOUT_FILENO);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails. Skips exit handlers and the stdio buffers copied from the
        // parent.
        _exit(127);
    }
    // While the parent held this end, fgets would never see end of file from a server that died
    // early.
    close(log[1]);
    if (pid_ < 0)
    {
        close(log[0]);
        *error = std::string("fork: ") + std::strerror(errno);
        return false;
    }

    FILE* lines = fdopen(log[0], "r");
    char line[512];
    while (port_ == 0 && lines && std::fgets(line, sizeof(line), lines))
        std::sscanf(line, "meter_server: listening on 127.0.0.1:%d", &port_);
    if (port_ == 0)
    {
        if (lines)
            std::fclose(lines);
        else
            close(log[0]);
        *error = "the meter server " + path + " ended without naming its port";
        // Reaps the child; drain_ has not started yet, so there is nothing to join.
        Stop();
        return false;
    }
    // Without a reader the pipe would fill and block the server's writes. The thread now owns the
    // stream and closes it.
    drain_ = std::thread([lines] {
        char dropped[512];
        while (std::fgets(dropped, sizeof(dropped), lines))
        {
        }
        std::fclose(lines);
    });
    return true;
}

void MeterServerProcess::Stop()
{
    // Ending the server first closes its end of the pipe, which lets the drain thread finish.
    if (pid_ > 0)
    {
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR)
        {
        }
        pid_ = -1;
    }
    if (drain_.joinable())
        drain_.join();
}
