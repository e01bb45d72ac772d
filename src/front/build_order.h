// The package's folder of builds and the order in which the front module asks them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Beside the front module's file: one build per Dear ImGui release, qumo-imgui-<release>.dll
// (.so on Linux), such as qumo-imgui-1.92.9b-docking.dll.
constexpr const char* BuildFolderName = "qumo-builds";

// The shared core that the builds of QUMO `version` in the folder import: qumo-core-<version>.dll
// (.so on Linux), such as qumo-core-0.2.0.dll. A package of builds that carry everything has none.
std::filesystem::path SharedCoreFile(const std::filesystem::path& folder, const std::string& version);

// The release that a build's file name gives ("1.92.9b-docking"); empty for any other file.
std::string BuildRelease(const std::filesystem::path& file);

// The builds in the folder, newest release first and a release's docking build after its plain
// one: hosts follow Dear ImGui's releases, so the common ones are found after few loads. 1.92.0
// comes just before 1.92.1, whose build can harm a 1.92.0 host that its check cannot tell from its
// own. Empty when the folder is missing or cannot be read.
std::vector<std::filesystem::path> BuildsInSearchOrder(const std::filesystem::path& folder);
