#include "front/build_library.h"

#include <windows.h>

#include <vector>

std::filesystem::path FrontModulePath()
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&FrontModulePath), &self))
        return {};
    // A path longer than MAX_PATH is cut to the buffer: the buffer grows until it is not.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2)
    {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetModuleFileNameW(self, buffer.data(), size);
        if (length == 0)
            return {};
        if (length < size)
            return std::filesystem::path(std::wstring(buffer.data(), length));
    }
    return {};
}

void* LoadBuild(const std::filesystem::path& file, std::string* error)
{
    // No dialog box for a build that a half copy left broken.
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE build = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD code = GetLastError();
    SetErrorMode(mode);
    if (!build)
        *error = "LoadLibraryExW failed with error " + std::to_string(code);
    return reinterpret_cast<void*>(build);
}

void* BuildExport(void* build, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(build), name));
}

void UnloadBuild(void* build)
{
    FreeLibrary(static_cast<HMODULE>(build));
}
