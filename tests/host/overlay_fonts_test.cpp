// Font set-up with real font files from Debian's packages placed as the candidates: through the
// test host (its Fonts directory plays the Windows fonts directory), and in-process for what
// the atlas holds once built.
#include "harness_compat/context_internals.h"
#include "harness_compat/context_setup.h"
#include "host/overlay_fonts.h"
#include "imgui_compat/fonts.h"
#include "support/host_output.h"
#include "support/host_process.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// A TrueType collection plays gulim.ttc, any TrueType font plays ArialUni.ttf.
const fs::path Collection = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const fs::path AnyTrueType = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path Nanum = "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";
const fs::path OtherNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

const std::string Default = std::string("font 0 ") + HostDefaultFontName() + " size=13 merge=0 into=0 ranges=0020-00FF";

// A source without ranges is listed with the default set.
const std::string NoRanges = "ranges=0020-00FF";

// The library's Korean set as this release has it: the syllables end at U+D79D or U+D7A3, and
// later releases add U+FFFD. Where the library has no range sets, the font gets none.
std::string KoreanRanges()
{
    if (!HostHasGlyphRangeSets())
        return NoRanges;
    char last[8];
    std::snprintf(last, sizeof(last), "%04X", HostKoreanRangeEnd());
    return std::string("ranges=0020-00FF,3131-3163,AC00-") + last +
           (HostKoreanSetHasReplacementCharacter() ? ",FFFD-FFFD" : "");
}
const std::string Korean = KoreanRanges();

// The stand-in Fonts directory beside the executable exists only on POSIX; on Windows the
// candidates are in the real Windows Fonts directory (tests/module/windows_fonts_test.cpp).
#if !defined(_WIN32)
// Nanum merged into the default font at 15 pixels.
const std::string NanumMergedIntoTheDefault = "font 1 NanumBarunGothic.ttf size=15 merge=1 into=0 ";

TEST(OverlayFonts, CandidatesAreAddedInOrderAsTheyExist)
{
    struct Case
    {
        const char* name;
        std::vector<PlacedFile> files;
        std::vector<std::string> fonts;
    };
    const std::string japanese_start =
        "font 2 ArialUni.ttf size=15 merge=0 into=1 " +
        (HostHasGlyphRangeSets() ? "ranges=0020-00FF,3000-30FF,31F0-31FF,FF00-FFEF" : NoRanges);
    const Case cases[] = {
        { "none", {}, { Default } },
        { "gulim only",
          { { Collection, "Fonts/gulim.ttc" } },
          { Default, "font 1 gulim.ttc size=13 merge=1 into=0 ranges=25A0-25FF",
            "font 2 gulim.ttc size=13 merge=1 into=0 " + Korean } },
        { "gulim and ArialUni",
          { { Collection, "Fonts/gulim.ttc" }, { AnyTrueType, "Fonts/ArialUni.ttf" } },
          { Default, "font 1 gulim.ttc size=13 merge=1 into=0 ranges=25A0-25FF", japanese_start,
            "font 3 gulim.ttc size=13 merge=1 into=1 " + Korean } },
        { "Nanum in both directories",
          { { Nanum, "Fonts/NanumBarunGothic.ttf" }, { OtherNanum, "NanumBarunGothic.ttf" } },
          { Default, NanumMergedIntoTheDefault + Korean + " bytes=" + std::to_string(fs::file_size(Nanum)) } },
        { "Nanum in the executable directory only",
          { { OtherNanum, "NanumBarunGothic.ttf" } },
          { Default, NanumMergedIntoTheDefault + Korean + " bytes=" + std::to_string(fs::file_size(OtherNanum)) } },
        // An existing Korean candidate that is no font adds nothing, and the next one is not tried.
        { "gulim that is no font", { { AnyTrueType, "unused" } }, { Default } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HostDirectory dir;
        fs::create_directories(dir.file("Fonts"));
        dir.Place(c.files);
        if (std::string(c.name) == "gulim that is no font")
        {
            WriteFile(dir.file("Fonts/gulim.ttc"), "not a font at all");
            fs::copy_file(Nanum, dir.file("NanumBarunGothic.ttf"));
        }
        const HostRun run = dir.Run({ "init", "frames=2", "fonts" });
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(WithoutRefusedConnections(run.err), "");
        EXPECT_NE(run.out.find("ModRender 0"), std::string::npos);  // the host built the atlas and drew with it
        const std::vector<std::string> lines = LinesStartingWith(run.out, "font ");
        const std::vector<std::string> expected = FontsAsListedAfterTheFirstFrame(c.fonts);
        ASSERT_EQ(lines.size(), expected.size()) << run.out;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].compare(0, expected[i].size(), expected[i]), 0)
                << lines[i] << "\nexpected " << expected[i];
    }
}
#endif

TEST(OverlayFonts, AddsWithoutBuildingAndTheKoreanGlyphsReachTheBaseFont)
{
    const fs::path root = UniqueTempPath("qumo-fonts-");
    fs::create_directories(root / "Fonts");
    fs::copy_file(Collection, root / "Fonts" / "gulim.ttc", fs::copy_options::overwrite_existing);

    ImGuiContext* context = HostCreateImGuiContext();
    ImGui::GetIO().DisplaySize = ImVec2(800.0f, 600.0f);
    ImGui::GetIO().IniFilename = nullptr;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    AddOverlayFonts(root.wstring(), (root / "game.exe").wstring());
    EXPECT_FALSE(HostAtlasTextureBuilt());
    // Built as the host builds it before its first frame (from 1.92, by the frame itself).
    HostBuildFontAtlas();
    ImGui::NewFrame();
    HostEndFrame();
    EXPECT_TRUE(HostAtlasTextureBuilt());
    ASSERT_EQ(atlas->Fonts.Size, 1);
    EXPECT_TRUE(HostFontProvidesGlyph(atlas->Fonts[0], 0xAC00));  // 가
    EXPECT_TRUE(HostFontProvidesGlyph(atlas->Fonts[0], 0x25A0));  // ■
    // Not in the Korean set: where ranges limit a font, the merged collection's ideograph stays out.
    EXPECT_EQ(HostFontProvidesGlyph(atlas->Fonts[0], 0x4E00), !HostGlyphRangesLimitFonts());
    HostDestroyImGuiContext(context);
    fs::remove_all(root);
}

// What a module loaded again into the same context finds: its own fonts, which it takes up, or
// fonts that another build marked, or none marked (the host's own), beside which it adds its set.
TEST(OverlayFonts, AnAtlasHoldingThisBuildsFontsTakesNoMoreAndOthersStillGetTheirSet)
{
    const fs::path root = UniqueTempPath("qumo-fonts-");
    fs::create_directories(root);
    fs::copy_file(Nanum, root / "NanumBarunGothic.ttf", fs::copy_options::overwrite_existing);
    const std::wstring windows = root.wstring(), executable = (root / "game.exe").wstring();
    auto names = [] {
        std::vector<std::string> listed;
        for (int i = 0; i < HostFontSourceCount(); ++i)
            listed.push_back(HostFontSource(i).Name);
        return listed;
    };

    ImGuiContext* context = HostCreateImGuiContext();
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    AddOverlayFonts(windows, executable);
    const int one_set = HostFontSourceCount();
    ASSERT_EQ(one_set, 2);
    const std::vector<std::string> names_of_one_set = names();
    AddOverlayFonts(windows, executable);
    EXPECT_EQ(HostFontSourceCount(), one_set);
    EXPECT_EQ(names(), names_of_one_set);  // the mark leaves the names as they were
    HostDestroyImGuiContext(context);

    context = HostCreateImGuiContext();
    atlas = ImGui::GetIO().Fonts;
    AddDefaultFontToAtlas(atlas);
    MarkFontSourcesSince(atlas, 0, "QUMO 0.0.1");
    AddOverlayFonts(windows, executable);
    EXPECT_EQ(HostFontSourceCount(), 1 + one_set);
    HostDestroyImGuiContext(context);
    fs::remove_all(root);
}
}  // namespace
