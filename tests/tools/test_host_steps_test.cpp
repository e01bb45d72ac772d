// The test host's step language: --help lists every step with what it does, and anything outside
// the language stops the run with "unknown step".
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

TEST(TestHost, HelpListsEveryStepWithItsDescription)
{
    // The language as the tests and the scripts use it.
    std::vector<std::string> expected = {
        "init",          "frames=N",      "sleep=MS",      "until=TEXT",
        "uninit",        "uninit-timed",  "unload",        "load",
        "misfit",        "misfit-frames", "host-frames=N", "host-font",
        "rebuild-atlas", "free-foreign",  "dump",          "find=TEXT",
        "click=TEXT",    "clickat=X,Y",   "slide=TEXT:F",  "key=NAME",
        "type=TEXT",     "fonts",         "png=FILE",      "renderer-without-new-textures",
        "careless=KIND", "reload=N",      "module=PATH",   "atlas"
    };

    HostDirectory directory;
    const HostRun run = directory.RunWithArguments({ "--help" });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(LinesStartingWith(run.out, "usage: ").size(), 1u);

    // Step lines: two spaces, the step's syntax, its description.
    std::vector<std::string> listed;
    for (const std::string& line : LinesStartingWith(run.out, "  "))
    {
        const size_t end = line.find(' ', 2);
        ASSERT_NE(end, std::string::npos) << "no description: " << line;
        listed.push_back(line.substr(2, end - 2));
        EXPECT_NE(line.find_first_not_of(' ', end), std::string::npos) << "no description: " << line;
    }
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

TEST(TestHost, StepsOutsideTheLanguageStopTheRunAsUnknown)
{
    const std::vector<std::string> unknown = {
        "bogus",          // no such name
        "key=Tab",        // a key the host does not press
        "careless=late",  // a kind of carelessness the host does not know
        "init=1",         // a bare step given an argument
        "frames",         // a step that takes an argument, without it
        "clickat",        // the same, for a name that starts like another step's
        "--help",         // the option, where a step belongs
    };
    for (const std::string& step : unknown)
    {
        HostDirectory directory;
        // No ModInit, so no worker writes to stderr meanwhile.
        const HostRun run = directory.Run({ step, "unload" });
        EXPECT_EQ(run.exit_code, 2) << step;
        EXPECT_EQ(run.out, "") << step;
        EXPECT_EQ(run.err, "unknown step " + step + "\n") << step;
    }
}

TEST(TestHost, AnUnknownStepAfterInitStillStopsTheModule)
{
    HostDirectory directory;
    const HostRun run = directory.Run({ "init", "frames=1", "bogus", "frames=1" });
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "ModInit 0\nModRender 0\n");
    EXPECT_EQ(WithoutRefusedConnections(run.err), "unknown step bogus\n");
    // Only ModUnInit writes mod.json.
    EXPECT_TRUE(std::filesystem::exists(directory.file("mod.json")));
}
