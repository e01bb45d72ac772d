// The test host's console (see host_console.h).
#include "test_host/host_console.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace
{
std::string Utf8(const wchar_t* wide)
{
    // Passing -1 makes the length count the terminator: "ab" gives 3, an empty string 1 and a
    // failed conversion 0, so the last two both come back empty.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return std::string();
    std::string text(static_cast<size_t>(length - 1), '\0');
    // Writes length bytes, so the terminator lands on the one the string keeps past its end.
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    return text;
}
}  // namespace

std::vector<std::string> HostConsoleArguments(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    // The array and its strings are one block, freed by this single call once the copies are made.
    LocalFree(wide);
    return arguments;
}
#else
std::vector<std::string> HostConsoleArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}
#endif
