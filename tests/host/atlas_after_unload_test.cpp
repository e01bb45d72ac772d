// The host's font atlas after the module is gone. The atlas reads its fonts' data and glyph range
// tables whenever it builds: through 1.91 each time the host builds it again (on a DPI change, say,
// or to add a font of its own), from 1.92 whenever it builds glyphs, with the loader of the code that
// added its first font. A host that goes on drawing, rebuilds its atlas or destroys its context
// after the module is unloaded must run none of the unloaded module's code and read none of its
// memory.
#include "harness_compat/context_internals.h"
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path Nanum = "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";

// A host that does nothing special after the unload goes on drawing: also one whose renderer takes
// no new textures (from 1.92 the module's fonts then go in at ModInit, the atlas's first and only),
// whose next frame needs the atlas built as it uploaded it, with no loader of the module's.
TEST(AtlasAfterUnload, HostDrawsNewGlyphsAndDestroysItsContextAfterTheModuleIsUnloaded)
{
    for (const bool renderer_without_new_textures : { false, true })
    {
        SCOPED_TRACE(renderer_without_new_textures ? "a renderer without new textures" : "the host's renderer");
        HostDirectory dir;
        // The Korean candidate beside the executable, so that the module merges a font file.
        fs::copy_file(Nanum, dir.file("NanumBarunGothic.ttf"));
        std::vector<std::string> steps = { "init", "frames=3", "host-frames=3", "uninit", "unload", "host-frames=3" };
        std::string expected = "ModInit 0\nModRender 0\nhost frames 3\nModUnInit 0\nunloaded\nhost frames 3\n";
        if (renderer_without_new_textures)
        {
            steps.insert(steps.begin(), "renderer-without-new-textures");
            expected = "renderer without new textures\n" + expected;
        }
        const HostRun run = dir.Run(steps);
        EXPECT_EQ(run.exit_code, 0) << run.out << WithoutRefusedConnections(run.err);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(WithoutRefusedConnections(run.err), "");
    }
}

// The host builds its atlas again, once with the module loaded and once after it is unloaded, from
// the same fonts: every range table and font data block the module handed over is read again (the
// library's range sets, the module's own symbol table, the default font's set) and must be the
// atlas's own. The rebuild after the unload lists the same fonts and builds as many glyphs.
TEST(AtlasAfterUnload, HostRebuildsItsAtlasFromTheSameFontsAfterTheModuleIsUnloaded)
{
    struct Case
    {
        const char* name;
        bool host_font_first;
        std::vector<PlacedFile> files;
        bool renderer_without_new_textures = false;
    };
    std::vector<Case> cases = {
        { "the default font alone", false, {} },
        { "Korean beside the executable", false, { { Nanum, "NanumBarunGothic.ttf" } } },
        { "after a font of the host's own", true, { { Nanum, "NanumBarunGothic.ttf" } } },
        // From 1.92 the fonts then go in at ModInit, the atlas's first.
        { "a renderer without new textures", false, { { Nanum, "NanumBarunGothic.ttf" } }, true },
    };
#if !defined(_WIN32)
    // The stand-in Fonts directory beside the executable: a collection plays gulim.ttc (symbols and
    // the Korean set), any TrueType font ArialUni.ttf (the Japanese set).
    cases.push_back({ "symbols, Japanese and Korean from the fonts directory",
                      false,
                      { { "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "Fonts/gulim.ttc" },
                        { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Fonts/ArialUni.ttf" } } });
#endif
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HostDirectory dir;
        dir.Place(c.files);
        std::vector<std::string> steps = { "init",   "frames=3",      "fonts", "rebuild-atlas", "uninit",
                                           "unload", "rebuild-atlas", "fonts", "host-frames=3" };
        if (c.host_font_first)
            steps.insert(steps.begin(), "host-font");
        if (c.renderer_without_new_textures)
            steps.insert(steps.begin(), "renderer-without-new-textures");
        const HostRun run = dir.Run(steps);
        EXPECT_EQ(run.exit_code, 0) << run.out << WithoutRefusedConnections(run.err);
        if (run.exit_code != 0)
            continue;  // the other cases still run
        EXPECT_EQ(WithoutRefusedConnections(run.err), "");

        const size_t unload = run.out.find("unloaded\n");
        ASSERT_NE(unload, std::string::npos) << run.out;
        const std::string loaded = run.out.substr(0, unload), gone = run.out.substr(unload);
        const std::vector<std::string> fonts_loaded = LinesStartingWith(loaded, "font ");
        const std::vector<std::string> rebuilt_loaded = LinesStartingWith(loaded, "atlas rebuilt");
        ASSERT_EQ(rebuilt_loaded.size(), 1u) << run.out;
        ASSERT_GE(fonts_loaded.size(), c.host_font_first ? 2u : 1u) << run.out;
        EXPECT_NE(gone.find("host frames 3\n"), std::string::npos) << run.out;

        EXPECT_EQ(LinesStartingWith(gone, "font "), fonts_loaded);
        EXPECT_EQ(LinesStartingWith(gone, "atlas rebuilt"), rebuilt_loaded);
    }
}
}  // namespace
