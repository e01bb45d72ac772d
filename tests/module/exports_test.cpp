// The module exports exactly the three entry points, and each returns 0 to the host.
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#if !defined(_WIN32)
// A build exports the check that the package's front module asks too; the front only the three.
TEST(Exports, ModuleExportsExactlyTheThreeEntryPointsAndABuildItsCheck)
{
    const std::string command = "nm -D --defined-only \"" + ModuleUnderTest().string() + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe))
    {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        if (!name.empty())
            names.insert(name);
    }
    ASSERT_EQ(pclose(pipe), 0);
    std::set<std::string> expected{ "ModInit", "ModRender", "ModUnInit" };
    if (!TestsRunThroughTheFront())
        expected.insert("QumoHostCheck");
    EXPECT_EQ(names, expected);
}
#endif

TEST(Exports, EveryEntryPointReturnsZeroThroughTheHost)
{
    HostDirectory directory;
    const HostRun run = directory.Run({ "init", "frames=3", "uninit", "unload" });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "ModInit 0\nModRender 0\nModUnInit 0\nunloaded\n");
    if (TestsRunThroughTheFront())  // the front says which build serves
        EXPECT_NE(ReadFile(directory.file("qumo.log")).find(" serves the host with its build for "), std::string::npos);
    else
        EXPECT_FALSE(std::filesystem::exists(directory.file("qumo.log"))) << "a fitting host is no refusal";
}
