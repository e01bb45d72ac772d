// Font set-up on Windows under Wine: the Fonts directory under the real Windows directory, the
// executable directory, and narrow file names in the file-API code page. These tests put a font
// into the prefix's Windows Fonts directory, so CTest runs them alone.
#include "harness_compat/context_internals.h"
#include "support/host_output.h"
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
const fs::path Nanum = "Z:/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";
const fs::path OtherNanum = "Z:/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// The built-in font, then the Korean set merged into it from the file that was found.
const std::string Default =
    std::string("font 0 ") + HostDefaultFontName() + " size=13 merge=0 into=0 ranges=0020-00FF bytes=";
// Nanum merged into the default font at 15 pixels, with the library's Korean set as this release
// has it: the syllables end at U+D79D or U+D7A3, and later releases add U+FFFD. Where the library
// has no range sets, the font gets none (listed with the default set).
std::string KoreanFrom(const fs::path& file)
{
    std::string line = "font 1 NanumBarunGothic.ttf size=15 merge=1 into=0 ranges=0020-00FF";
    if (HostHasGlyphRangeSets())
    {
        char korean[40];
        std::snprintf(korean, sizeof(korean), ",3131-3163,AC00-%04X%s", HostKoreanRangeEnd(),
                      HostKoreanSetHasReplacementCharacter() ? ",FFFD-FFFD" : "");
        line += korean;
    }
    return line + " bytes=" + std::to_string(fs::file_size(file));
}

fs::path WindowsFontsDirectory()
{
    wchar_t buffer[260] = {};
    GetWindowsDirectoryW(buffer, 260);
    return fs::path(buffer) / "Fonts";
}

// A NanumBarunGothic.ttf in the Windows Fonts directory for the test's duration.
class SystemNanum
{
public:
    explicit SystemNanum(const fs::path& source) : target_(WindowsFontsDirectory() / "NanumBarunGothic.ttf")
    {
        fs::copy_file(source, target_, fs::copy_options::overwrite_existing);
    }
    ~SystemNanum()
    {
        std::error_code ignored;
        fs::remove(target_, ignored);
    }

private:
    fs::path target_;
};

// Runs the host and checks its font configurations against `expected`, each line by its start.
void ExpectFonts(const HostDirectory& directory, const std::vector<std::string>& expected)
{
    const HostRun run = directory.Run({ "init", "frames=2", "fonts", "uninit", "unload" });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("ModRender 0"), std::string::npos) << run.out;  // the atlas was built and drawn with
    const std::vector<std::string> lines = LinesStartingWith(run.out, "font ");
    const std::vector<std::string> listed = FontsAsListedAfterTheFirstFrame(expected);
    ASSERT_EQ(lines.size(), listed.size()) << run.out;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].compare(0, listed[i].size(), listed[i]), 0) << lines[i] << "\nexpected " << listed[i];
}
}  // namespace

TEST(WindowsFonts, NanumInTheWindowsFontsDirectoryIsMergedIntoTheBaseFont)
{
    ASSERT_FALSE(fs::exists(WindowsFontsDirectory() / "gulim.ttc"));
    const SystemNanum system_font(Nanum);
    HostDirectory directory;
    ExpectFonts(directory, { Default, KoreanFrom(Nanum) });

    // With another Nanum beside the executable, the Windows Fonts directory still comes first.
    fs::copy_file(OtherNanum, directory.file("NanumBarunGothic.ttf"));
    ExpectFonts(directory, { Default, KoreanFrom(Nanum) });
}

TEST(WindowsFonts, NanumBesideTheExecutableIsUsedWhenTheSystemHasNone)
{
    ASSERT_FALSE(fs::exists(WindowsFontsDirectory() / "NanumBarunGothic.ttf"));
    HostDirectory directory;
    fs::copy_file(OtherNanum, directory.file("NanumBarunGothic.ttf"));
    ExpectFonts(directory, { Default, KoreanFrom(OtherNanum) });
}

// "\uD55C" is outside code page 1252: the narrow name holds '?' there, so the font that exists
// cannot be opened by its narrow name and nothing is added.
TEST(WindowsFonts, ExecutableDirectoryOutsideTheCodePageFindsTheFontButLoadsNothing)
{
    HostDirectory directory(fs::path(L"-\uD55C"));
    fs::copy_file(Nanum, directory.file("NanumBarunGothic.ttf"));
    ExpectFonts(directory, { Default });
    EXPECT_TRUE(fs::exists(directory.file("mod.json")));  // the wide path itself works: settings are saved there
}
