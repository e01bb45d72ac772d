/*
 * Wraps the dynamic loader's calls: LoadBuild yields the handle that BuildExport searches and
 * UnloadBuild releases.
 */
#include "front/build_library.h"

#include <dlfcn.h>

std::filesystem::path FrontModulePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FrontModulePath), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname);
}

void* LoadBuild(const std::filesystem::path& file, std::string* error)
{
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps builds' symbols apart.
    void* build = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!build)
    {
        const char* reason = dlerror();
        *error = reason ? reason : "dlopen failed";
    }
    return build;
}

void* BuildExport(void* build, const char* name)
{
    return dlsym(build, name);
}

void UnloadBuild(void* build)
{
    dlclose(build);
}
