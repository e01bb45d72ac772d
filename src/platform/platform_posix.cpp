// POSIX side of the platform layer: /proc/self/exe, and UTF-8 file names as they are.
#include "platform/platform.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

std::wstring PlatformExecutablePath()
{
    char buffer[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::wstring();
    return std::filesystem::path(std::string(buffer, static_cast<size_t>(length))).wstring();
}

std::wstring PlatformWindowsDirectory()
{
    return std::filesystem::path(PlatformExecutablePath()).parent_path().wstring();
}

std::string PlatformNarrowPath(const std::filesystem::path& path)
{
    return path.string();
}

// The mode bits count even for root, whom access() lets write anything.
bool PlatformIsReadOnly(const std::filesystem::path& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool PlatformReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target)
{
    return std::rename(source.c_str(), target.c_str()) == 0;
}

void PlatformDebuggerLine(const char*) {}

bool PlatformReadMemory(const void* from, void* to, size_t size)
{
    if (size == 0)
        return true;
    iovec local{ to, size };
    iovec remote{ const_cast<void*>(from), size };
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}
