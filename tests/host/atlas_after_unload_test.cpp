// The host's font atlas after the module is gone: a host that goes on drawing new glyphs at a new
// size and then destroys its context must not run any of the unloaded module's code. From 1.92 the
// atlas builds glyphs whenever they are first drawn, with the loader of the code that added its
// first font, and reads the fonts' data and range tables again then.
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
TEST(AtlasAfterUnload, HostDrawsNewGlyphsAndDestroysItsContextAfterTheModuleIsUnloaded)
{
    HostDirectory dir;
    // The Korean candidate beside the executable, so that the module merges a font file.
    std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf", dir.file("NanumBarunGothic.ttf"));
    const HostRun run = dir.Run({ "init", "host-frames=3", "uninit", "unload", "host-frames=3" });
    EXPECT_EQ(run.exit_code, 0) << run.out << WithoutRefusedConnections(run.err);
    EXPECT_EQ(run.out, "ModInit 0\nhost frames 3\nModUnInit 0\nunloaded\nhost frames 3\n");
    EXPECT_EQ(WithoutRefusedConnections(run.err), "");
}
} // namespace
