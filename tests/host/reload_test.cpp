// The module unloaded and loaded again in the same host while the game runs: the same context and
// font atlas throughout. Each load must accept the atlas the earlier one left, draw the window as
// the first load did, take up its own fonts instead of adding a set more, and leave nothing of the
// earlier load running.
#include "meter_server/meter_server.h"
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path Nanum = "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";
const char* const KoreanName = "\xED\x95\x9C\xEA\xB8\x80\xEC\x9D\xB4\xEB\xA6\x84";  // 한글이름

// The text of a run between the line starting with `from` and the next line starting with `to`.
std::string Between(const std::string& out, const std::string& from, const std::string& to)
{
    const size_t start = out.find(from);
    const size_t end = out.find(to, start == std::string::npos ? 0 : start + 1);
    return start == std::string::npos || end == std::string::npos ? std::string() : out.substr(start, end - start);
}

// The dump steps' output: each a "window" line with the "columns" and "rect" lines after it.
std::vector<std::string> Dumps(const std::string& out)
{
    std::vector<std::string> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        const std::string head = line.substr(0, line.find(' '));
        if (head == "window")
            dumps.emplace_back();
        if (!dumps.empty() && (head == "window" || head == "columns" || head == "rect"))
            dumps.back() += line + "\n";
    }
    return dumps;
}

// The first line where `a` differs from `b`, with the line it should be; empty where they agree.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream a_lines(a), b_lines(b);
    std::string a_line, b_line;
    while (true)
    {
        const bool more_a = static_cast<bool>(std::getline(a_lines, a_line));
        const bool more_b = static_cast<bool>(std::getline(b_lines, b_line));
        if (!more_a && !more_b)
            return "";
        if (!more_a || !more_b || a_line != b_line)
            return "\"" + (more_a ? a_line : "(end)") + "\" where a single load draws \"" +
                   (more_b ? b_line : "(end)") + "\"";
    }
}

struct AtlasSize
{
    int fonts = -1, sources = -1, width = -1, height = -1;
};
AtlasSize ParseAtlas(const std::string& line)
{
    AtlasSize size;
    std::sscanf(line.c_str(), "atlas fonts %d sources %d texture %dx%d", &size.fonts, &size.sources, &size.width,
                &size.height);
    return size;
}

TEST(Reload, FiftyReloadsInOneHostEndWithTheWindowDrawnAndTheAtlasNoLargerThanAfterTheFirstLoad)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> before_init;
        std::vector<PlacedFile> files;
    };
    std::vector<Case> cases = {
        { "the default font alone", {}, {} },
        { "Korean beside the executable", {}, { { Nanum, "NanumBarunGothic.ttf" } } },
        { "after a font of the host's own", { "host-font" }, { { Nanum, "NanumBarunGothic.ttf" } } },
        // From 1.92 the fonts then go in at ModInit, the atlas's first, and the host's build sets its
        // own loader for them: each later load takes them up as under any renderer.
        { "a renderer without new textures", { "renderer-without-new-textures" }, {} },
    };
#if !defined(_WIN32)
    cases.push_back({ "symbols, Japanese and Korean from the fonts directory",
                      {},
                      { { "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "Fonts/gulim.ttc" },
                        { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Fonts/ArialUni.ttf" } } });
#endif
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HostDirectory dir;
        dir.Place(c.files);
        std::vector<std::string> steps = c.before_init;
        for (const char* step : { "init", "frames=3", "fonts", "atlas", "dump", "reload=50", "fonts", "atlas", "dump",
                                  "uninit", "unload", "rebuild-atlas", "host-frames=3" })
            steps.push_back(step);
        const HostRun run = dir.Run(steps);
        EXPECT_EQ(run.exit_code, 0) << run.out << WithoutRefusedConnections(run.err);
        EXPECT_EQ(WithoutRefusedConnections(run.err), "");
        EXPECT_NE(run.out.find("reloaded 50: ModUnInit 0 ModInit 0 ModRender 0\n"), std::string::npos) << run.out;

        const std::string first = Between(run.out, "ModInit", "reloaded"),
                          last = Between(run.out, "reloaded", "\nModUnInit");
        const std::vector<std::string> first_atlas = LinesStartingWith(first, "atlas ");
        const std::vector<std::string> last_atlas = LinesStartingWith(last, "atlas ");
        ASSERT_EQ(first_atlas.size(), 1u) << run.out;
        ASSERT_EQ(last_atlas.size(), 1u) << run.out;
        // The fonts of one load, in the same order, and a texture no larger.
        EXPECT_EQ(LinesStartingWith(last, "font "), LinesStartingWith(first, "font "));
        const AtlasSize before = ParseAtlas(first_atlas[0]), after = ParseAtlas(last_atlas[0]);
        EXPECT_EQ(after.fonts, before.fonts) << run.out;
        EXPECT_EQ(after.sources, before.sources) << run.out;
        EXPECT_LE(after.width * after.height, before.width * before.height) << run.out;
        // The window drawn again, as the first load drew it (a load that refused the host would have
        // written its line to the standard error stream, and left the earlier frame's draw list).
        const std::vector<std::string> windows = LinesStartingWith(run.out, "window ");
        ASSERT_EQ(windows.size(), 2u) << run.out;
        EXPECT_NE(windows[0], "window none");
        EXPECT_EQ(LinesStartingWith(last, "rect "), LinesStartingWith(first, "rect "));
        // The atlas stays the host's after the last unload: it builds it and goes on drawing.
        EXPECT_NE(run.out.find("unloaded\natlas rebuilt"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\nhost frames 3\n"), std::string::npos) << run.out;
    }
}

// A meter server that sends each connection one broadcast whose row carries a Korean name, and
// notes how many connections were open at once.
struct KoreanRowServer
{
    std::atomic<int> open{ 0 }, most_open{ 0 };
    MeterServer server{ 0, [this](MeterSession& session) {
                           int now = ++open;
                           // The server's side of an earlier connection may still be reading the
                           // close that the module sent when the next one is accepted (a busy
                           // machine): it gets up to a second to see it. A worker left running
                           // keeps its connection open for longer, or crashes the host on unload.
                           for (int waited = 0; now > 1 && waited < 100; ++waited)
                           {
                               std::this_thread::sleep_for(std::chrono::milliseconds(10));
                               now = open;
                           }
                           int seen = most_open;
                           while (now > seen && !most_open.compare_exchange_weak(seen, now))
                           {
                           }
                           session.SendText(std::string(R"({"type":"broadcast","msgtype":"CombatData","msg":{)") +
                                            R"("Encounter":{"CurrentZoneName":"Echoes"},"Combatant":{")" + KoreanName +
                                            R"(":{"name":")" + KoreanName + R"(","Job":"Drg","encdps":"1200"}}}})");
                           try
                           {
                               while (true)
                                   session.Read();  // until the module closes the connection
                           }
                           catch (...)
                           {
                           }
                           --open;
                       } };
};

TEST(Reload, EachReloadDrawsTheRowsWithTheKoreanNameAndTheSettingsAndTheEarlierWorkerHasStopped)
{
    KoreanRowServer feed;
    const std::string settings = "{\"opacity\": 70, \"column_max\": 4, \"websocket_port\": \"" +
                                 std::to_string(feed.server.Port()) + "\", \"color_map\": {\"Drg\": \"a0b0c0\"}}";
    // The settings file as one load and unload leaves it.
    HostDirectory once;
    once.Place({ { Nanum, "NanumBarunGothic.ttf" } });
    WriteFile(once.file("mod.json"), settings);
    // From 1.92 the first load's fonts are the default from the frame after the one they went in.
    const HostRun single = once.Run({ "init", "until=1200", "frames=3", "dump", "uninit", "unload" });
    ASSERT_EQ(single.exit_code, 0) << single.err;

    HostDirectory dir;
    dir.Place({ { Nanum, "NanumBarunGothic.ttf" } });
    WriteFile(dir.file("mod.json"), settings);
    std::vector<std::string> steps = { "init", "until=1200", "frames=3", "dump" };
    for (int i = 0; i < 3; ++i)
        for (const char* step : { "reload=1", "until=1200", "frames=3", "dump" })
            steps.push_back(step);
    steps.push_back("find=" + std::string(KoreanName));
    for (const char* step : { "uninit", "unload" })
        steps.push_back(step);
    const HostRun run = dir.Run(steps);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(LinesStartingWith(run.out, "until 1200 ok").size(), 4u) << run.out;
    // The name's glyphs, drawn from the Korean font that the last load took up.
    const std::vector<std::string> places = LinesStartingWith(run.out, "text " + std::string(KoreanName) + " ");
    ASSERT_FALSE(places.empty()) << run.out;
    EXPECT_EQ(places[0].find(" none"), std::string::npos) << run.out;

    // Each load draws the window as the single load did: rows, glyphs, colours and columns.
    const std::vector<std::string> drawn = Dumps(single.out);
    ASSERT_EQ(drawn.size(), 1u) << single.out;
    const std::vector<std::string> dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 4u) << run.out;
    for (size_t load = 0; load < dumps.size(); ++load)
        EXPECT_EQ(FirstDifference(dumps[load], drawn[0]), "") << "load " << load + 1;
    EXPECT_EQ(ReadFile(dir.file("mod.json")), ReadFile(once.file("mod.json")));
    feed.server.Stop();
    // Each earlier load's worker had closed its connection before the next load's connected.
    EXPECT_EQ(feed.server.Connections(), 4 + 1);  // the single load's, then the four of this host
    EXPECT_EQ(feed.most_open.load(), 1);
}
}  // namespace
