// The module files of the package: where the front module's own file is, and loading, asking
// and unloading one build. Host thread only.
#pragma once

#include <filesystem>
#include <string>

// The front module's own file, from the module that holds this code (GetModuleFileNameW of it on
// Windows, dladdr on POSIX), in wide characters where the system has them. Empty when unknown.
std::filesystem::path FrontModulePath();

// Loads a build so that a library beside it is found first (LoadLibraryExW with
// LOAD_WITH_ALTERED_SEARCH_PATH; dlopen, where a build's rpath of $ORIGIN does the same). Returns
// nullptr and the system's reason in `error` when it does not load.
void* LoadBuild(const std::filesystem::path& file, std::string* error);
// An export of a loaded build; nullptr when it has none of that name.
void* BuildExport(void* build, const char* name);
void UnloadBuild(void* build);
