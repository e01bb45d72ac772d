// Windows side of the platform layer: the real Win32 calls, 260-character buffers as the host's
// own loader uses, and narrow names in the file-API code page.
#include "platform/platform.h"

#include <windows.h>

#include <cstring>

std::wstring PlatformWindowsDirectory()
{
    // Zero-filled, so a call that fails without writing anything yields an empty string.
    wchar_t buffer[260] = {};
    GetWindowsDirectoryW(buffer, 260);
    return std::wstring(buffer);
}

std::wstring PlatformExecutablePath()
{
    wchar_t buffer[260] = {};
    GetModuleFileNameW(nullptr, buffer, 260);
    return std::wstring(buffer);
}

std::string PlatformNarrowPath(const std::wstring& wide)
{
    // WideCharToMultiByte treats a source length of zero as an error, so an empty path is answered
    // before it.
    if (wide.empty())
        return std::string();
    // The narrow file calls read names in the ANSI or the OEM code page, whichever the process has
    // selected; the bytes must match that choice.
    const UINT code_page = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    // With no output buffer this call only measures. The source length leaves out the terminator,
    // so the count does too, and std::string supplies its own.
    const int length = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    // Code page, flags and source must equal those of the measuring call, or `length` would not
    // fit the result.
    WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

bool PlatformFileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool PlatformIsReadOnly(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
    // pass as read-only.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::FILE* PlatformOpenFile(const std::filesystem::path& path, const char* mode)
{
    wchar_t wide_mode[8] = {};
    // Copies at most seven characters, so the last element stays zero and ends the string.
    for (size_t i = 0; mode[i] && i + 1 < sizeof(wide_mode) / sizeof(wide_mode[0]); ++i)
        wide_mode[i] = static_cast<wchar_t>(mode[i]);
    return _wfopen(path.c_str(), wide_mode);
}

bool PlatformReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target)
{
    // Without the replace flag the move fails when the target exists.
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// One call where the line fits the buffer, so that a debugger shows it whole beside other threads'.
void PlatformDebuggerLine(const char* line)
{
    char text[1024];
    const size_t length = std::strlen(line);
    // The 2 is for the line feed and the terminating NUL: 1022 characters still fit, 1023 go out
    // in two calls.
    if (length + 2 <= sizeof(text))
    {
        std::memcpy(text, line, length);
        std::memcpy(text + length, "\n", 2);
        OutputDebugStringA(text);
        return;
    }
    OutputDebugStringA(line);
    OutputDebugStringA("\n");
}

bool PlatformReadMemory(const void* from, void* to, size_t size)
{
    if (size == 0)
        return true;
    SIZE_T read = 0;
    return ReadProcessMemory(GetCurrentProcess(), from, to, size, &read) != 0 && read == size;
}
