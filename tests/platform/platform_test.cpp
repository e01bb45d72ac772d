// The platform layer: the executable path, the Windows directory, the narrow file names and reads
// of memory that cannot fault.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace fs = std::filesystem;

TEST(Platform, ExecutablePathIsThisTestProgram)
{
    const fs::path executable(PlatformExecutablePath());
    EXPECT_TRUE(fs::is_regular_file(executable)) << executable;
    EXPECT_EQ(executable.stem(), "platform_tests");
}

#if defined(_WIN32)
TEST(Platform, WindowsDirectoryIsTheSystemsWithItsFontsDirectory)
{
    const fs::path windows_directory(PlatformWindowsDirectory());
    EXPECT_TRUE(windows_directory.is_absolute()) << windows_directory;
    EXPECT_TRUE(fs::is_directory(windows_directory / "system32")) << windows_directory;
    EXPECT_TRUE(fs::is_directory(windows_directory / "Fonts")) << windows_directory;
}

// A character the file-API code page lacks becomes that code page's default character '?',
// never a look-alike: "C:\x\∞.ttf" must not turn into an existing "C:\x\8.ttf".
TEST(Platform, NarrowPathUsesTheFileApiCodePageWithoutBestFit)
{
    const UINT code_page = AreFileApisANSI() ? GetACP() : GetOEMCP();
    if (code_page != 1252 && code_page != 437)
        GTEST_SKIP() << "the cases are written for code pages 1252 and 437, not " << code_page;
    struct Case
    {
        const wchar_t* wide;
        const char* narrow;
    };
    const Case cases[] = {
        { L"C:\\windows\\Fonts\\gulim.ttc", "C:\\windows\\Fonts\\gulim.ttc" },
        { L"C:\\x\\\u221E.ttf", "C:\\x\\?.ttf" },        // best fit would give '8'
        { L"C:\\\u0100\\font.ttf", "C:\\?\\font.ttf" },  // best fit would give 'A'
        { L"C:\\\uD55C\\font.ttf", "C:\\?\\font.ttf" },  // Korean: in neither code page
        { L"", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformNarrowPath(c.wide), c.narrow);
}

TEST(Platform, NarrowPathKeepsCharactersOfTheCodePage)
{
    if ((AreFileApisANSI() ? GetACP() : GetOEMCP()) != 1252)
        GTEST_SKIP() << "written for code page 1252";
    EXPECT_EQ(PlatformNarrowPath(L"C:\\caf\u00E9\\a.ttf"), "C:\\caf\xE9\\a.ttf");
}
#else
TEST(Platform, ExecutableDirectoryPlaysTheWindowsDirectory)
{
    EXPECT_EQ(fs::path(PlatformWindowsDirectory()), fs::path(PlatformExecutablePath()).parent_path());
}

TEST(Platform, NarrowPathIsUtf8WhateverTheLocale)
{
    EXPECT_EQ(PlatformNarrowPath(L"/tmp/\u00E9\uD55C\uAE00\U0001F600/NanumBarunGothic.ttf"),
              "/tmp/\xC3\xA9\xED\x95\x9C\xEA\xB8\x80\xF0\x9F\x98\x80/NanumBarunGothic.ttf");
}
#endif

// The guard's reads of a host's memory: what is mapped comes back byte for byte, an address
// nothing maps gives false instead of a fault.
TEST(Platform, ReadMemoryCopiesMappedBytesAndFailsWithoutFaultElsewhere)
{
    const char source[] = "host bytes";
    char copy[sizeof(source)] = {};
    ASSERT_TRUE(PlatformReadMemory(source, copy, sizeof(source)));
    EXPECT_STREQ(copy, source);

    char byte = 0;
    EXPECT_FALSE(PlatformReadMemory(reinterpret_cast<const void*>(std::uintptr_t{ 16 }), &byte, 1));
    EXPECT_FALSE(PlatformReadMemory(reinterpret_cast<const void*>(~std::uintptr_t{ 0 } - 64), &byte, 1));
    EXPECT_TRUE(PlatformReadMemory(nullptr, &byte, 0));
}
