// The module exports exactly the three entry points, and each returns 0 to the host.
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#if defined(_WIN32)
#include <windows.h>
#endif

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

#if defined(_WIN32)
// A load of the DLL (and of a split build's core with it) gives back at its unload the
// thread-local indices that its runtime took: a process has 1,088, and the front loads a build
// for each release it asks.
TEST(Exports, LoadingTheModuleAgainAndAgainKeepsNoThreadLocalIndex)
{
    const auto lowest_free_index = [] {
        const DWORD index = TlsAlloc();
        TlsFree(index);
        return index;
    };
    const auto load_and_unload = [](int times) {
        for (int i = 0; i < times; ++i)
        {
            HMODULE module = LoadLibraryW(ModuleUnderTest().c_str());
            ASSERT_NE(module, nullptr) << "load " << i << ": " << GetLastError();
            FreeLibrary(module);
        }
    };
    load_and_unload(1);  // what the first load leaves for good is the system's DLLs', not ours
    const DWORD before = lowest_free_index();
    load_and_unload(20);
    EXPECT_EQ(lowest_free_index(), before);
}
#endif
