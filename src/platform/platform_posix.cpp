// POSIX side of the platform layer: /proc/self/exe, UTF-8 file names, and reads of
// memory that cannot fault.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdint>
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

// wchar_t holds a code point here; file names are UTF-8 whatever the process's locale.
std::string PlatformNarrowPath(const std::wstring& path)
{
    std::string narrow;
    for (const wchar_t wide : path)
    {
        const auto code = static_cast<uint32_t>(wide);
        if (code < 0x80)
            narrow += static_cast<char>(code);
        else
        {
            static const uint32_t lead[] = { 0, 0xC0, 0xE0, 0xF0 };  // by the count of bytes that follow
            const int tail = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
            narrow += static_cast<char>(lead[tail] | code >> (6 * tail));
            for (int shift = 6 * (tail - 1); shift >= 0; shift -= 6)
                narrow += static_cast<char>(0x80 | (code >> shift & 0x3F));
        }
    }
    return narrow;
}

bool PlatformFileExists(const std::wstring& path)
{
    struct stat status;
    return stat(PlatformNarrowPath(path).c_str(), &status) == 0;
}

// The mode bits count even for root, whom access() lets write anything.
bool PlatformIsReadOnly(const std::filesystem::path& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::FILE* PlatformOpenFile(const std::filesystem::path& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

bool PlatformReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target)
{
    return std::rename(source.c_str(), target.c_str()) == 0;
}

void PlatformDebuggerLine(const char*) {}

namespace
{
// Where a sandbox forbids process_vm_readv (ENOSYS, EPERM): the bytes pass through a pipe of our
// own, and write() reports an unreadable address as EFAULT instead of faulting.
bool ReadMemoryThroughPipe(const void* from, void* to, size_t size)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    bool read_all = true;
    const auto* source = static_cast<const char*>(from);
    auto* target = static_cast<char*>(to);
    for (size_t done = 0; done < size && read_all;)
    {
        const size_t chunk = size - done < 4096 ? size - done : 4096;  // within the pipe's buffer
        read_all = write(ends[1], source + done, chunk) == static_cast<ssize_t>(chunk) &&
                   read(ends[0], target + done, chunk) == static_cast<ssize_t>(chunk);
        done += chunk;
    }
    close(ends[0]);
    close(ends[1]);
    return read_all;
}
}  // namespace

bool PlatformReadMemory(const void* from, void* to, size_t size)
{
    if (size == 0)
        return true;
    iovec local{ to, size };
    iovec remote{ const_cast<void*>(from), size };
    const ssize_t read = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (read < 0 && (errno == ENOSYS || errno == EPERM))
        return ReadMemoryThroughPipe(from, to, size);
    return read == static_cast<ssize_t>(size);
}
