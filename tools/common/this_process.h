// This process as Linux shows it in /proc: the directory of its executable (where the module
// keeps its mod.json) and its resident memory. Used by the soak program and the unload loop.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

inline std::filesystem::path ExecutableDirectory()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

// Resident memory in bytes, from /proc/self/statm; 0 when it cannot be read.
inline uint64_t ResidentBytes()
{
    uint64_t pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    if (!(statm >> pages >> resident))
        return 0;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}
