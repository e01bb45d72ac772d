// A host that breaks the contract as a careless one would: a player's build (QUMO_IMGUI_ASSERTS=LOG)
// keeps the host alive and says what went wrong once; a build whose asserts abort fails loudly.
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const CarelessKinds[] = { "outside-frame", "window-begun", "id-pushed" };
}  // namespace

#if QUMO_IMGUI_ASSERTS_ABORT

// The module's own Dear ImGui meets a ModRender outside the frame; the test host's, built alike,
// meets the window it left begun and the ID it left pushed at the end of its frame.
TEST(CarelessHost, ABuildWhoseAssertsAbortFailsLoudly)
{
    for (const char* kind : CarelessKinds)
    {
        SCOPED_TRACE(kind);
        HostDirectory directory;
        const HostRun run =
            directory.Run({ "init", "frames=2", std::string("careless=") + kind, "frames=2", "uninit" });
        EXPECT_NE(run.exit_code, 0);
        EXPECT_EQ(run.out.find("careless"), std::string::npos) << run.out;
        // MinGW's C library writes its message in UTF-16.
        std::string err = run.err;
        err.erase(std::remove(err.begin(), err.end(), '\0'), err.end());
        EXPECT_NE(err.find("Assertion"), std::string::npos) << err;
    }
}

#else

namespace
{
const char* const FullCycle[] = { "init", "frames=2", "uninit", "unload" };

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return found;
}
}  // namespace

TEST(CarelessHost, APlayersBuildKeepsTheHostAliveAndTellsOnce)
{
    // The user's own settings, in the layout the module writes them.
    HostDirectory first;
    WriteFile(first.file("mod.json"),
              "{\"opacity\": 70, \"show_name\": false, \"column_max\": 9, \"websocket_port\": \"10777\"}");
    first.Run({ std::begin(FullCycle), std::end(FullCycle) });
    const std::string settings = ReadFile(first.file("mod.json"));
    ASSERT_NE(settings.find("\"opacity\" : 70"), std::string::npos) << settings;

    for (const char* kind : CarelessKinds)
    {
        SCOPED_TRACE(kind);
        HostDirectory directory;
        WriteFile(directory.file("mod.json"), settings);
        const std::string careless = std::string("careless=") + kind;
        const HostRun run = directory.Run(
            { "init", "frames=2", careless, careless, careless, "host-frames=2", "until=Preferences", "uninit" });

        // The host drew every frame, its own included, and the module's window came back after.
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const std::vector<std::string> out = Lines(run.out);
        const std::string careless_line = std::string("careless ") + kind + " ModRender 0";
        EXPECT_EQ(Starting(out, "careless "), std::vector<std::string>(3, careless_line));
        EXPECT_EQ(Starting(out, "host frames "), std::vector<std::string>{ "host frames 2" });
        EXPECT_EQ(Starting(out, "until "), std::vector<std::string>{ "until Preferences ok" });
        EXPECT_EQ(Starting(out, "ModUnInit "), std::vector<std::string>{ "ModUnInit 0" });
        EXPECT_EQ(ReadFile(directory.file("mod.json")), settings);

        // What the module's Dear ImGui found, each place once over the three careless frames: on the
        // standard error stream, and with the date in qumo.log.
        const std::vector<std::string> told = Starting(Lines(run.err), "QUMO ");
        const std::set<std::string> places(told.begin(), told.end());
        EXPECT_EQ(places.size(), told.size()) << run.err;
        std::vector<std::string> logged;
        for (const std::string& line : Lines(ReadFile(directory.file("qumo.log"))))
            logged.push_back(line.size() > 20 ? line.substr(20) : line);  // after "2027-01-04 18:03:19 "
        // Through the package's front, its line of the build it chose comes first, and the build's
        // told places follow it.
        if (TestsRunThroughTheFront())
        {
            ASSERT_FALSE(logged.empty());
            EXPECT_NE(logged.front().find(" serves the host with its build "), std::string::npos) << logged.front();
            logged.erase(logged.begin());
        }
        EXPECT_EQ(logged, told);
        // The host's own Dear ImGui, built alike, tells of its end of the frame once too.
        const std::vector<std::string> host_told = Starting(Lines(run.err), "Dear ImGui assertion failed at ");
        EXPECT_EQ(std::set<std::string>(host_told.begin(), host_told.end()).size(), host_told.size());
#if QUMO_IMGUI_ASSERTS_LOG
        if (std::string(kind) == "outside-frame")
        {
            // Begin's checks of the frame, and nothing else of the library.
            ASSERT_FALSE(told.empty()) << run.err;
            for (const std::string& line : told)
            {
                EXPECT_NE(line.find(": a Dear ImGui check failed at imgui.cpp:"), std::string::npos) << line;
                EXPECT_NE(line.find("Frame"), std::string::npos) << line;
                EXPECT_NE(line.find("; QUMO carries on and tells of this place once"), std::string::npos) << line;
            }
            EXPECT_TRUE(host_told.empty()) << run.err;
        }
        else
        {
            // Only the host's end of the frame finds what it left open; the module's window is its own.
            EXPECT_TRUE(told.empty()) << run.err;
            EXPECT_EQ(host_told.size(), 1u) << run.err;
        }
#else
        EXPECT_TRUE(told.empty()) << run.err;  // a build without asserts says nothing
        EXPECT_TRUE(host_told.empty()) << run.err;
#endif
    }
}

#endif
