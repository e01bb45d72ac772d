// The order in which the front module asks the builds of its folder.
#include "front/build_order.h"
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// 1.92.0 before 1.92.1, on both lines: 1.92.1's build can crash a 1.92.0 host that it cannot tell.
TEST(BuildOrder, NewestReleaseFirstAndADockingBuildAfterItsPlainOne)
{
    const fs::path folder = UniqueTempPath("qumo-builds");
    fs::create_directories(folder);
#if defined(_WIN32)
    const std::string suffix = ".dll", other = ".so";
#else
    const std::string suffix = ".so", other = ".dll";
#endif
    // The files are empty, so the order can come from their names alone; they are written unsorted
    // so that creation order does not pass for it.
    for (const char* release : { "1.49", "1.92.9b-docking", "1.9", "1.92", "1.92.9b", "1.92.9", "1.89.9", "1.92.1",
                                 "1.92.10", "1.92.0", "1.92.0-docking", "1.92.1-docking", "1.92.2" })
        WriteFile(folder / ("qumo-imgui-" + std::string(release) + suffix), "");
    for (const char* stray : { "qumo-imgui-1.93.txt", "qumo.log", "readme" })
        WriteFile(folder / stray, "");
    // The other platform's suffix: were it accepted, 1.93 would head the list as the newest
    // release.
    WriteFile(folder / ("qumo-imgui-1.93" + other), "");
    // The right suffix, but no "imgui-" and release after "qumo-".
    WriteFile(folder / ("qumo-" + suffix), "");

    std::vector<std::string> releases;
    for (const fs::path& build : BuildsInSearchOrder(folder))
        releases.push_back(BuildRelease(build));
    // Parts compare as numbers, so 1.92.10 precedes 1.92.9 and 1.49 precedes 1.9. A letter ranks
    // above the bare number (1.92.9b, then 1.92.9), and 1.92 without a third part comes after
    // 1.92.0.
    EXPECT_EQ(releases, (std::vector<std::string>{ "1.92.10", "1.92.9b", "1.92.9b-docking", "1.92.9", "1.92.2",
                                                   "1.92.0", "1.92.0-docking", "1.92.1", "1.92.1-docking", "1.92",
                                                   "1.89.9", "1.49", "1.9" }));
    EXPECT_TRUE(BuildsInSearchOrder(folder / "missing").empty());
    fs::remove_all(folder);
}
