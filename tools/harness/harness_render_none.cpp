// Headless pictures where the build has no off-screen OpenGL (the Windows cross build): every
// picture is reported as not written.
#include "harness/harness_render.h"

bool HostRenderInit(int /*width*/, int /*height*/)
{
    return false;
}

bool HostRenderPng(const std::string& /*path*/)
{
    return false;
}

void HostRenderShutdown() {}
