#include "front/build_order.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace
{
#if defined(_WIN32)
const char* const BuildSuffix = ".dll";
#else
const char* const BuildSuffix = ".so";
#endif
const std::string BuildPrefix = "qumo-imgui-";
const std::string DockingSuffix = "-docking";

// A release as it sorts: its numbers, the letter of a patch such as 1.92.9b, and docking last.
struct ReleaseKey
{
    std::vector<int> numbers;
    char letter = 0;
    bool docking = false;
};

// Builds asked just before a newer release's, on both lines: 1.92.1's build cannot tell a 1.92.0
// host whose renderer takes no new textures and that holds no font at ModInit, and crashes it with
// its fonts, while 1.92.0's build in a 1.92.1 host is refused or works.
const std::pair<const char*, const char*> AskedJustBefore[] = { { "1.92.0", "1.92.1" } };

ReleaseKey KeyOf(std::string release);

// The key of a release that is asked just before another: the other's, a step further on.
bool KeyOfAskedJustBefore(const std::string& release, ReleaseKey* key)
{
    for (const auto& pair : AskedJustBefore)
        if (release == pair.first)
        {
            *key = KeyOf(pair.second);
            key->numbers.push_back(1);
            return true;
        }
    return false;
}

ReleaseKey KeyOf(std::string release)
{
    ReleaseKey key;
    bool docking = false;
    if (release.size() > DockingSuffix.size() &&
        release.compare(release.size() - DockingSuffix.size(), DockingSuffix.size(), DockingSuffix) == 0)
    {
        docking = true;
        release.resize(release.size() - DockingSuffix.size());
    }
    if (KeyOfAskedJustBefore(release, &key))
    {
        key.docking = docking;
        return key;
    }
    key.docking = docking;
    size_t at = 0;
    while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at])))
    {
        int number = 0;
        while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at])) && number < 100000)
            number = number * 10 + (release[at++] - '0');
        key.numbers.push_back(number);
        if (at < release.size() && std::isalpha(static_cast<unsigned char>(release[at])))
            key.letter = release[at++];
        if (at < release.size() && release[at] == '.')
            ++at;
    }
    return key;
}

// Whether a is asked before b.
bool AskedBefore(const ReleaseKey& a, const ReleaseKey& b)
{
    return std::tie(b.numbers, b.letter, a.docking) < std::tie(a.numbers, a.letter, b.docking);
}
}  // namespace

fs::path SharedCoreFile(const fs::path& folder, const std::string& version)
{
    return folder / fs::u8path("qumo-core-" + version + BuildSuffix);
}

std::string BuildRelease(const fs::path& file)
{
    const std::string name = file.filename().u8string();
    const std::string suffix = BuildSuffix;
    if (name.size() <= BuildPrefix.size() + suffix.size() || name.compare(0, BuildPrefix.size(), BuildPrefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    return name.substr(BuildPrefix.size(), name.size() - BuildPrefix.size() - suffix.size());
}

std::vector<fs::path> BuildsInSearchOrder(const fs::path& folder)
{
    std::vector<std::pair<ReleaseKey, fs::path>> builds;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string release = BuildRelease(entry->path());
        if (!release.empty())
            builds.emplace_back(KeyOf(release), entry->path());
    }
    std::sort(builds.begin(), builds.end(), [](const auto& a, const auto& b) { return AskedBefore(a.first, b.first); });
    std::vector<fs::path> files;
    for (auto& build : builds)
        files.push_back(std::move(build.second));
    return files;
}
