// Module state at load, and the settings file through the real module in the test host.
#include "state/module_state.h"
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks the module's globals before any ModInit, then runs the real module in the test host and
// judges it by the mod.json it leaves. ModInit reads that file and shutdown writes it, so the
// saved text shows which values the load took over.
TEST(ModuleState, HoldsItsValuesAtLoad)
{
    EXPECT_EQ(opacity, 100);
    EXPECT_TRUE(show_name);
    EXPECT_EQ(column_max, 3);
    // No port text is there yet. All 50 bytes are compared, since a string comparison would stop
    // at the first zero.
    EXPECT_EQ(std::memcmp(PortBuffer, std::string(50, '\0').data(), 50), 0);
    EXPECT_TRUE(ZoneName.empty());
}

namespace
{
const char* const FullCycle[] = { "init", "frames=2", "uninit", "unload" };
// The 32-line defaults file; on Windows its lines end in CR LF, as text mode writes them.
std::string DefaultsFile()
{
    return TextFileBytes(ReadFile(std::filesystem::path(QUMO_FIXTURES_DIR) / "mod_default.json"));
}
}  // namespace

TEST(ModuleLifecycle, WithoutSettingsFileShutdownWritesTheDefaults)
{
    HostDirectory directory;
    const HostRun run = directory.Run({ std::begin(FullCycle), std::end(FullCycle) });
    // The host prints one ModRender line for both frames.
    EXPECT_EQ(run.out, "ModInit 0\nModRender 0\nModUnInit 0\nunloaded\n");
    EXPECT_EQ(ReadFile(directory.file("mod.json")), DefaultsFile());
}

TEST(ModuleLifecycle, InvalidSettingsFileIsIgnoredSilently)
{
    // The last text is valid JSON, but its opacity is a string: that first conversion fails, so no
    // value is applied.
    for (const char* broken : { "{\"opacity\": 50", "not json", "[1, 2, 3]", "{\"opacity\": \"50\"}" })
    {
        SCOPED_TRACE(broken);
        HostDirectory directory;
        WriteFile(directory.file("mod.json"), broken);
        const HostRun run = directory.Run({ std::begin(FullCycle), std::end(FullCycle) });
        EXPECT_EQ(run.out, "ModInit 0\nModRender 0\nModUnInit 0\nunloaded\n");
        EXPECT_EQ(run.err.find("opacity"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(directory.file("mod.json")), DefaultsFile());
    }
}

TEST(ModuleLifecycle, CustomColourAndNameSurviveARoundTrip)
{
    HostDirectory directory;
    WriteFile(directory.file("mod.json"),  // LF line ends and comments, as an editor may leave them
              "// edited by hand\n{\"opacity\": 70, /* percent */ \"show_name\": false, \"column_max\": 9, "
              "\"websocket_port\": \"10777\",\n"
              " \"color_map\": {\"Pld\": \"010203\", \"\xEB\xB9\x9B\xEB\x82\x98\": \"a0b0c0\"}}\n");
    directory.Run({ std::begin(FullCycle), std::end(FullCycle) });
    const std::string saved = ReadFile(directory.file("mod.json"));
    // The Korean name's line has no comma because it comes last: names sort by byte, and 0xEB is
    // above every ASCII letter.
    for (const char* line : { "      \"Pld\" : \"010203\",\n", "      \"\xEB\xB9\x9B\xEB\x82\x98\" : \"A0B0C0\"\n",
                              "   \"column_max\" : 9,\n", "   \"opacity\" : 70,\n", "   \"show_name\" : false,\n",
                              "   \"websocket_port\" : \"10777\"\n" })
        EXPECT_NE(saved.find(TextFileBytes(line)), std::string::npos) << line << " in\n" << saved;

    // The second run loads what the first one saved and must write the same bytes, so repeated
    // sessions do not change the file.
    directory.Run({ std::begin(FullCycle), std::end(FullCycle) });
    EXPECT_EQ(ReadFile(directory.file("mod.json")), saved);
}

TEST(ModuleLifecycle, FailedSaveLeavesTheOldFileAndStillReturnsZero)
{
    HostDirectory directory;
    const std::string old_text = "{\"opacity\": 12}";
    WriteFile(directory.file("mod.json"), old_text);
    // A read-only mod.json is not saved (where no temporary file can be made, it would be written
    // in place instead).
    namespace fs = std::filesystem;
    fs::permissions(directory.file("mod.json"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const HostRun run = directory.Run({ std::begin(FullCycle), std::end(FullCycle) });
    // Write permission comes back before the directory object ends, since Windows may refuse to
    // delete a read-only file.
    fs::permissions(directory.file("mod.json"), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(run.out, "ModInit 0\nModRender 0\nModUnInit 0\nunloaded\n");
    // A save would have written the full layout with its colours, so the unchanged short text
    // shows that nothing was written.
    EXPECT_EQ(ReadFile(directory.file("mod.json")), old_text);
}
