// The few calls that differ between Windows and POSIX: where the system fonts live, which
// executable loaded us, and how a wide path becomes the narrow name the C library opens.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

// The Windows directory (GetWindowsDirectoryW). On POSIX the executable's own directory plays
// that role, so "<exe dir>/Fonts" stands in for the Windows fonts directory.
std::wstring PlatformWindowsDirectory();

// Full path of the process's main executable (GetModuleFileNameW with no module handle;
// /proc/self/exe on POSIX). Empty when it cannot be obtained.
std::wstring PlatformExecutablePath();

// The narrow file name for fopen: the file-API code page without best-fit mapping on Windows
// (a character the code page lacks becomes its default character), UTF-8 on POSIX.
std::string PlatformNarrowPath(const std::wstring& path);

// Whether something exists at the path; false too where it cannot be looked at (a directory on
// the way that may not be searched). Without the C++ library's file system, which on Windows
// would bring its streams and locales into every build of a split package.
bool PlatformFileExists(const std::wstring& path);

// Whether an existing file is one the user made read-only (no write permission for anyone on
// POSIX, or none for us; the read-only attribute on Windows). False for a missing file.
bool PlatformIsReadOnly(const std::filesystem::path& path);

// Hands one line (without its line end) to a debugger attached to the process, where a game's
// player or its host's author can see it (OutputDebugStringA); POSIX has no such channel.
void PlatformDebuggerLine(const char* line);
// Writes one line (without its line end) to the standard error stream in one write, so that it
// stays whole beside the host's own lines, and hands it to PlatformDebuggerLine.
void PlatformErrorLine(const char* line);

// fopen of a path as the file system names it (_wfopen of the wide path on Windows), so that a
// folder with any characters in its name works, without the C++ library's file streams (which the
// package's front module, writing qumo.log, then does without). Null when it cannot be opened.
std::FILE* PlatformOpenFile(const std::filesystem::path& path, const char* mode);

// Replaces target by source in one step (rename over the old file); false when that fails,
// and then target is left as it was.
bool PlatformReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target);

// Copies `size` bytes at `from` in this process into `to` without touching them directly, so that
// an address nobody mapped costs a false instead of a fault (process_vm_readv on the own process,
// or through a pipe where a sandbox forbids that call; ReadProcessMemory on Windows). False unless
// every byte was read; `to` may then hold a part.
bool PlatformReadMemory(const void* from, void* to, size_t size);
