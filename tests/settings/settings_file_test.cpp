// Reading and writing mod.json: conversions, the order in which values are applied, the layout.
#include "settings/color_map.h"
#include "settings/refusal_log.h"
#include "settings/settings_file.h"
#include "state/module_state.h"
#include "support/host_process.h"
#include "support/module_state_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace
{
class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        directory_ = UniqueTempPath(std::string("qumo-settings-") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-");
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        ResetSettingsToDefaults();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(directory_, ignored);
        ResetModuleState();
    }
    fs::path File() const { return directory_ / "mod.json"; }

    // The settings ModInit starts from before it loads mod.json: the defaults and the built-in colours.
    static void ResetSettingsToDefaults() { ResetModuleState(); }

    // An error ends the load inside it: nothing may be thrown out to the caller.
    void Load(const std::string& content)
    {
        WriteFile(File(), content);
        EXPECT_NO_THROW(LoadSettingsFrom(File()));
    }
    std::string Hex(const std::string& key) const
    {
        auto entry = ColorMap.find(key);
        return entry == ColorMap.end() ? "absent" : ColorToHex(entry->second);
    }

    fs::path directory_;
};
}  // namespace

TEST_F(SettingsFile, AppliesValuesInOrderUntilTheFirstError)
{
    struct Case
    {
        const char* file;
        int opacity;
        bool show_name;
        int column_max;
        const char* port;
        std::vector<std::pair<const char*, const char*>> colors;  // key, expected colour text
    };
    const Case cases[] = {
        // every member, with comments
        { "// saved by hand\n{\"opacity\": 40, /* half */ \"show_name\": false, \"column_max\": 9,"
          " \"websocket_port\": \"10600\", \"color_map\": {\"Pld\": \"010203\", \"Kupo\": \"abcdef\"}}",
          40,
          false,
          9,
          "10600",
          { { "Pld", "010203" }, { "Kupo", "ABCDEF" }, { "War", "A91A16" } } },
        // the very first conversion fails: nothing at all is applied
        { R"({"opacity": "50", "show_name": false, "color_map": {"Pld": "000000"}})",
          100,
          true,
          3,
          "10501",
          { { "Pld", "7B9AA2" } } },
        // a port that is a number: the three values before it stay, no colour is applied
        { R"({"opacity": 10, "show_name": false, "column_max": 9, "websocket_port": 10502, "color_map": {"Pld": "000000"}})",
          10,
          false,
          9,
          "10501",
          { { "Pld", "7B9AA2" } } },
        // colours in name order: Acn applies, Arc stops the load, Ast is never reached
        { R"({"color_map": {"Ast": "0000FF", "Arc": "#00FF00", "Acn": "00FF00"}})",
          100,
          true,
          3,
          "10501",
          { { "Acn", "00FF00" }, { "Arc", "ADC551" }, { "Ast", "B1561C" } } },
        // numbers converted as integers and booleans
        { R"({"opacity": 55.9, "show_name": 0})", 55, false, 3, "10501", {} },
        { R"({"opacity": true})", 1, true, 3, "10501", {} },
        { R"({"opacity": null, "show_name": null})", 0, false, 3, "10501", {} },
        { R"({"opacity": 3000000000, "show_name": false})", 100, true, 3, "10501", {} },
        { R"({"opacity": 20, "show_name": "false", "column_max": 9})", 20, true, 3, "10501", {} },
        // colour values read as text: a number by its digits, null as black
        { R"({"color_map": {"A": 123456, "B": null}})",
          100,
          true,
          3,
          "10501",
          { { "A", "123456" }, { "B", "000000" } } },
        // an array adds its elements under their index
        { R"({"color_map": ["FF0000", "00FF00"]})", 100, true, 3, "10501", { { "0", "FF0000" }, { "1", "00FF00" } } },
        // a colour map that is no container adds nothing
        { R"({"color_map": "FF0000"})", 100, true, 3, "10501", { { "Pld", "7B9AA2" } } },
        // roots: null gives the defaults, other non-objects apply nothing
        { "null", 100, true, 3, "10501", {} },
        { R"([{"opacity": 5}])", 100, true, 3, "10501", {} },
        { "42", 100, true, 3, "10501", {} },
        { R"("opacity")", 100, true, 3, "10501", {} },
        // not JSON at all, or empty
        { "{\"opacity\": 5,", 100, true, 3, "10501", {} },
        { "", 100, true, 3, "10501", {} },
        { R"({"opacity": 5,})", 100, true, 3, "10501", {} },
        // the later of two members of the same name counts
        { R"({"opacity": 5, "opacity": 6})", 6, true, 3, "10501", {} },
        // column_max is kept within the nine columns; 0 to 9 load unchanged
        { R"({"column_max": 20})", 100, true, 9, "10501", {} },
        { R"({"column_max": -4})", 100, true, 0, "10501", {} },
        { R"({"column_max": 5})", 100, true, 5, "10501", {} },
        // a leading byte order mark does not cost the settings
        { "\xEF\xBB\xBF{\"opacity\": 70}", 70, true, 3, "10501", {} },
        // the port: at most 49 bytes are kept
        { R"({"websocket_port": "123456789012345678901234567890123456789012345678901234567890"})",
          100,
          true,
          3,
          "1234567890123456789012345678901234567890123456789",
          {} },
        { R"({"websocket_port": ""})", 100, true, 3, "", {} },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ResetSettingsToDefaults();
        Load(c.file);
        EXPECT_EQ(opacity, c.opacity);
        EXPECT_EQ(show_name, c.show_name);
        EXPECT_EQ(column_max, c.column_max);
        EXPECT_STREQ(PortBuffer, c.port);
        for (const auto& color : c.colors)
            EXPECT_EQ(Hex(color.first), color.second) << color.first;
    }
}

TEST_F(SettingsFile, MissingFileChangesNothing)
{
    LoadSettingsFrom(File());
    EXPECT_EQ(opacity, 100);
    EXPECT_STREQ(PortBuffer, "10501");
    EXPECT_EQ(ColorMap.size(), 24u);
}

TEST_F(SettingsFile, FirstSaveWritesTheDefaultsLayoutByteForByte)
{
    SaveSettingsTo(File());
    EXPECT_EQ(ReadFile(File()), TextFileBytes(ReadFile(fs::path(QUMO_FIXTURES_DIR) / "mod_default.json")));
    EXPECT_FALSE(fs::exists(directory_ / "mod.json.tmp"));
}

TEST_F(SettingsFile, RendersEscapesAndNonAsciiNamesAsWritten)
{
    ColorMap.clear();
    ColorMap["\xEB\xB9\x9B\xEB\x82\x98"] = ColorFromHex("0a0B0c");  // a Korean name, kept as UTF-8
    ColorMap[std::string("q\"b\\s\b\f\n\r\t\x01\x1f/\x7f", 14)] = ColorFromHex("000000");
    CopyPortTextIntoBuffer("");
    column_max = 0;
    opacity = -5;
    show_name = false;
    EXPECT_EQ(SettingsText(), "{\n"
                              "   \"color_map\" : {\n"
                              "      \"q\\\"b\\\\s\\b\\f\\n\\r\\t\\u0001\\u001F/\x7f\" : \"000000\",\n"
                              "      \"\xEB\xB9\x9B\xEB\x82\x98\" : \"0A0B0C\"\n"
                              "   },\n"
                              "   \"column_max\" : 0,\n"
                              "   \"opacity\" : -5,\n"
                              "   \"show_name\" : false,\n"
                              "   \"websocket_port\" : \"\"\n"
                              "}\n");
}

TEST_F(SettingsFile, RoundTripKeepsNamesColoursAndPortButDropsUnknownMembersAndComments)
{
    Load("/* mine */ {\"opacity\": 33, \"extra\": [1, 2], \"websocket_port\": \"2000\","
         " \"color_map\": {\"\xEB\xB9\x9B\xEB\x82\x98\": \"ff00ff\", \"Pld\": \"112233\"}}");
    SaveSettingsTo(File());
    const std::string saved = ReadFile(File());
    EXPECT_EQ(saved.find("extra"), std::string::npos);
    EXPECT_EQ(saved.find("mine"), std::string::npos);
    EXPECT_NE(saved.find(TextFileBytes("      \"\xEB\xB9\x9B\xEB\x82\x98\" : \"FF00FF\"\n")), std::string::npos);

    ResetSettingsToDefaults();
    WriteFile(File(), saved);
    LoadSettingsFrom(File());
    EXPECT_EQ(opacity, 33);
    EXPECT_STREQ(PortBuffer, "2000");
    EXPECT_EQ(Hex("Pld"), "112233");
    EXPECT_EQ(Hex("\xEB\xB9\x9B\xEB\x82\x98"), "FF00FF");
    EXPECT_EQ(ColorMap.size(), 25u);
}

TEST_F(SettingsFile, AModJsonThatIsNoFileIsLeftAsItIs)
{
    // mod.json has been replaced by a directory.
    const fs::path as_directory = directory_ / "sub" / "mod.json";
    fs::create_directories(as_directory / "inside");
    SaveSettingsTo(as_directory);
    EXPECT_TRUE(fs::is_directory(as_directory / "inside"));
    EXPECT_FALSE(fs::exists(directory_ / "sub" / "mod.json.tmp"));

#if !defined(_WIN32)
    // A loop of links names no file at all.
    fs::create_symlink("loop-b", directory_ / "loop-a");
    fs::create_symlink("loop-a", directory_ / "loop-b");
    SaveSettingsTo(directory_ / "loop-a");
    EXPECT_TRUE(fs::is_symlink(directory_ / "loop-a"));
    EXPECT_FALSE(fs::exists(directory_ / "loop-a.tmp"));
    EXPECT_FALSE(fs::exists(directory_ / "loop-b.tmp"));
#endif
}

// A read-only mod.json is the user's choice (the read-only attribute on Windows): not replaced,
// not written, no temporary file left beside it.
TEST_F(SettingsFile, AReadOnlyModJsonIsLeftUntouched)
{
    const std::string old_text = "{\"opacity\": 12}\n";
    WriteFile(File(), old_text);
    fs::permissions(File(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    opacity = 99;
    SaveSettingsTo(File());
    EXPECT_EQ(ReadFile(File()), old_text);
    EXPECT_FALSE(fs::exists(directory_ / "mod.json.tmp"));
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(File(), fs::perms::owner_write, fs::perm_options::add);
}

// Where no temporary file can be made beside mod.json, mod.json itself is written: the changes of
// the session are kept.
TEST_F(SettingsFile, WhereNoTemporaryFileCanBeMadeModJsonIsWrittenInPlace)
{
    WriteFile(File(), "{\"opacity\": 12}\n");
    opacity = 99;
    const std::string expected = TextFileBytes(SettingsText());

    // The temporary file's name is taken by a directory.
    fs::create_directories(directory_ / "mod.json.tmp" / "inside");
    SaveSettingsTo(File());
    EXPECT_EQ(ReadFile(File()), expected);
    EXPECT_TRUE(fs::is_directory(directory_ / "mod.json.tmp" / "inside"));
    fs::remove_all(directory_ / "mod.json.tmp");

#if !defined(_WIN32)
    // The directory is not writable, mod.json is. Root may write anywhere, so as root the save
    // runs in a child process that has become the unprivileged user "nobody".
    WriteFile(File(), "{\"opacity\": 12}\n");
    fs::permissions(File(), fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    fs::permissions(directory_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (geteuid() != 0)
        SaveSettingsTo(File());
    else
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            const bool unprivileged = setgid(65534) == 0 && setuid(65534) == 0;
            if (unprivileged)
                SaveSettingsTo(File());
            _exit(unprivileged ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not become nobody";
    }
    fs::permissions(directory_, fs::perms::owner_all);
    EXPECT_EQ(ReadFile(File()), expected);
    EXPECT_FALSE(fs::exists(directory_ / "mod.json.tmp"));
#endif
}

#if !defined(_WIN32)
// Links kept to one copy of the settings: the save replaces the file the link ends at, through a
// temporary file beside that file, and the links stay as they were.
TEST_F(SettingsFile, ASaveThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    struct Case
    {
        const char* what;
        const char* link_text;    // what mod.json links to, from the directory it is in
        const char* second_link;  // when set, link_text names this link, which links to the file
        bool target_exists;
    };
    const fs::path shared = directory_ / "shared";
    const Case cases[] = {
        { "relative", "shared/settings.json", nullptr, true },
        { "absolute", nullptr, nullptr, true },
        { "chain", "shared/link.json", "settings.json", true },
        { "dangling", "shared/settings.json", nullptr, false },
    };
    opacity = 77;
    const std::string expected = TextFileBytes(SettingsText());
    for (const Case& c : cases)
    {
        fs::remove_all(shared);
        fs::remove(File());
        fs::create_directories(shared);
        const fs::path target = shared / "settings.json";
        const std::string link_text = c.link_text ? c.link_text : target.string();
        fs::create_symlink(link_text, File());
        if (c.second_link)
            fs::create_symlink(c.second_link, shared / "link.json");
        if (c.target_exists)
            WriteFile(target, "{\"opacity\": 12}\n");

        SaveSettingsTo(File());
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File()))) << c.what;
        EXPECT_EQ(fs::read_symlink(File()).string(), link_text) << c.what;
        if (c.second_link)
        {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(shared / "link.json"))) << c.what;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.what;
        EXPECT_EQ(ReadFile(target), expected) << c.what;
        EXPECT_FALSE(fs::exists(directory_ / "mod.json.tmp")) << c.what;
        EXPECT_FALSE(fs::exists(shared / "settings.json.tmp")) << c.what;
    }

    // What the load reads through the link is what the save wrote.
    opacity = 100;
    LoadSettingsFrom(File());
    EXPECT_EQ(opacity, 77);
}
#endif

// Files built to hurt: huge, deep, long-winded. Each loads what it holds, or nothing, and the next
// save writes a file of ordinary size.
TEST_F(SettingsFile, HugeFilesLoadWhatTheyHold)
{
    const std::string junk(10 * 1024 * 1024, 'j');
    Load("{\"opacity\": 40, \"junk\": \"" + junk + "\", \"websocket_port\": \"" + std::string(10000, '7') +
         "\", \"color_map\": {\"Big\": \"00ff00\"}}");
    EXPECT_EQ(opacity, 40);
    EXPECT_EQ(std::string(PortBuffer), std::string(sizeof(PortBuffer) - 1, '7'));
    EXPECT_EQ(Hex("Big"), "00FF00");
    SaveSettingsTo(File());
    EXPECT_LT(ReadFile(File()).size(), 4096u);

    std::string colors = "{\"color_map\": {";
    for (int i = 0; i < 100000; ++i)
        colors += (i ? ",\"n" : "\"n") + std::to_string(i) + "\": \"" + (i % 2 ? "0a0B0c" : "ffeedd") + "\"";
    ResetSettingsToDefaults();
    Load(colors + "}}");
    ASSERT_EQ(ColorMap.size(), 24u + 100000u);
    EXPECT_EQ(Hex("n99999"), "0A0B0C");
    const size_t loaded = ColorMap.size();
    SaveSettingsTo(File());
    const std::string saved = ReadFile(File());
    ResetSettingsToDefaults();
    WriteFile(File(), saved);
    LoadSettingsFrom(File());
    ASSERT_EQ(ColorMap.size(), loaded);
    EXPECT_EQ(Hex("n0"), "FFEEDD");
    EXPECT_EQ(Hex("n99999"), "0A0B0C");
}

TEST_F(SettingsFile, NestingBeyondTheReadersLimitLoadsNothing)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& text : { deep, "{\"opacity\": 5, \"deep\": " + deep + "}", std::string(100000, '{') })
    {
        ResetSettingsToDefaults();
        Load(text);
        EXPECT_EQ(opacity, 100);
        EXPECT_EQ(ColorMap.size(), 24u);
    }
}

TEST_F(SettingsFile, AMebibyteOfCommentsChangesNothing)
{
    std::string inline_comments, line_comments;
    while (inline_comments.size() < 1024 * 1024)
        inline_comments += "/**/";
    while (line_comments.size() < 1024 * 1024)
        line_comments += "// my colours\n";
    for (const std::string& comments : { inline_comments, line_comments })
    {
        ResetSettingsToDefaults();
        Load(comments + "{\"opacity\": 41" + comments + ", \"color_map\": {\"Me\": \"123456\"" + comments + "}}" +
             comments);
        EXPECT_EQ(opacity, 41);
        EXPECT_EQ(Hex("Me"), "123456");
    }
}

// qumo.log: one line with the date, replacing what was there; an unwritable place leaves it be.
TEST(RefusalLog, HoldsTheLastLineWithItsDateAndNothingElse)
{
    const fs::path directory = UniqueTempPath("qumo-refusal-");
    fs::remove_all(directory);
    fs::create_directories(directory);
    const fs::path file = directory / "qumo.log";
    ReplaceRefusalLogAt(file, "first refusal");
    ReplaceRefusalLogAt(file, "second refusal");
    std::string text;
    {
        std::ifstream stream(file);  // text mode: the line end is one '\n' on every platform; closed before the removal
        text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(text.substr(19), " second refusal\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(RefusalLogText("line", 0).size(), std::string("1970-01-01 00:00:00 line\n").size());

    // A folder that does not exist: nothing is made, nothing is thrown.
    EXPECT_NO_THROW(ReplaceRefusalLogAt(directory / "missing" / "qumo.log", "line"));
    EXPECT_FALSE(fs::exists(directory / "missing"));
    fs::remove_all(directory);
}

// qumo.log holds the whole of the last run, whoever writes first: the front's line, then an assert
// of the build serving the host are both kept, and so are an assert and a line after it; the next
// run's first line replaces them all, so the file does not grow across runs.
TEST(RefusalLog, HoldsTheWholeOfTheLastRunWhoeverWritesFirst)
{
    // In a folder whose name is not ASCII, as a game's folder may be.
    const fs::path top = UniqueTempPath("qumo-refusal-");
    const fs::path directory = top / fs::u8path("\xED\x95\x9C\xEA\xB8\x80");
    fs::create_directories(directory);
    const fs::path file = directory / "qumo.log";
    const auto lines = [&file] {
        std::ifstream stream(file);
        std::vector<std::string> read;
        for (std::string line; std::getline(stream, line);)
            read.push_back(line.substr(19));
        return read;
    };
    using Lines = std::vector<std::string>;
    ReplaceRefusalLogAt(file, "an earlier run's line");

    BeginRefusalLogRun();  // the front's ModInit
    AddToRefusalLogAt(file, "QUMO serves the host");
    EXPECT_EQ(lines(), Lines{ " QUMO serves the host" });
    JoinRefusalLogRun();  // the build the front asks
    AddToRefusalLogAt(file, "a Dear ImGui check failed at imgui.cpp:1");
    AddToRefusalLogAt(file, "a Dear ImGui check failed at imgui.cpp:2");
    EXPECT_EQ(lines(), (Lines{ " QUMO serves the host", " a Dear ImGui check failed at imgui.cpp:1",
                               " a Dear ImGui check failed at imgui.cpp:2" }));

    BeginRefusalLogRun();
    AddToRefusalLogAt(file, "a Dear ImGui check failed at imgui.cpp:3");
    AddToRefusalLogAt(file, "none of the builds fits the host");
    EXPECT_EQ(lines(), (Lines{ " a Dear ImGui check failed at imgui.cpp:3", " none of the builds fits the host" }));
    fs::remove_all(top);
}
