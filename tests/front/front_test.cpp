// The package's front module in the test host: a folder of builds beside it, this tree's real
// build among stand-ins (fake_build.cpp), and which build serves, is refused or passed over.
#include "imgui_compat/imgui_version.h"
#include "support/host_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A package in a directory of its own: the front module's file and its folder of builds.
class Package
{
public:
    explicit Package(const std::string& name_suffix = "") : path_(UniqueTempPath("qumo-package" + name_suffix))
    {
        fs::create_directories(path_);
        fs::copy_file(fs::u8path(QUMO_FRONT_PATH), front());
    }
    ~Package()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path front() const { return path_ / fs::u8path(QUMO_FRONT_PATH).filename(); }
    fs::path folder() const { return path_ / "qumo-builds"; }
    // The build's file name for a release, qumo-imgui-<release>.so (.dll).
    static std::string FileFor(const std::string& release)
    {
        return "qumo-imgui-" + release + fs::u8path(QUMO_FRONT_PATH).extension().u8string();
    }
    // Copies a build into the folder under a release's name; the releases order the search.
    void Add(const fs::path& build, const std::string& release) const
    {
        fs::create_directories(folder());
        fs::copy_file(build, folder() / FileFor(release));
    }
    void AddFake(const std::string& name, const std::string& release) const
    {
        Add(fs::u8path(QUMO_FAKE_BUILDS_DIR) / (name + fs::u8path(QUMO_FRONT_PATH).extension().u8string()), release);
    }
    // The real build as the last release asked (a split build with its core).
    void AddRealBuild() const
    {
        Add(fs::u8path(QUMO_BUILD_PATH), "1.0");
#ifdef QUMO_BUILD_CORE_PATH
        fs::copy_file(fs::u8path(QUMO_BUILD_CORE_PATH), folder() / fs::u8path(QUMO_BUILD_CORE_PATH).filename(),
                      fs::copy_options::skip_existing);
#endif
    }

    HostRun Run(const HostDirectory& host, const std::vector<std::string>& steps) const
    {
        std::vector<std::string> arguments{ "\"" + front().u8string() + "\"" };
        arguments.insert(arguments.end(), steps.begin(), steps.end());
        return host.RunWithArguments(arguments);
    }

private:
    fs::path path_;
};

const std::vector<std::string> FullCycle{ "init", "frames=3", "uninit", "unload" };
const std::string HostOutput = "ModInit 0\nModRender 0\nModUnInit 0\nunloaded\n";

// qumo.log's one line, without its date.
std::string LogLine(const HostDirectory& host)
{
    const std::string log = ReadFile(host.file("qumo.log"));
    return log.size() > 20 ? log.substr(20) : log;
}

// qumo.log's lines, each without its date and its end.
std::vector<std::string> LogLines(const HostDirectory& host)
{
    std::vector<std::string> lines;
    std::istringstream log(ReadFile(host.file("qumo.log")));
    for (std::string line; std::getline(log, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line.size() > 20 ? line.substr(20) : line);  // after "2027-01-04 18:03:19 "
    }
    return lines;
}

std::string ServedByTheRealBuild(int asked)
{
    return std::string("QUMO ") + QUMO_VERSION + " serves the host with its build for Dear ImGui " +
           ImGuiBuildDescription() + " (" + Package::FileFor("1.0") + ", found after asking " + std::to_string(asked) +
           (asked == 1 ? " build)" : " builds)");
}

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
}  // namespace

// The search asks the newest release first; a build that refuses is unloaded before ModInit
// returns, the one that serves after its ModUnInit. The folder's path holds non-ASCII characters.
TEST(Front, ServesTheHostThroughTheFirstBuildThatFits)
{
    const Package package("-\xED\x8C\xA8\xED\x82\xA4\xEC\xA7\x80");
    package.AddFake("refuses", "99.1");
    package.AddRealBuild();
    HostDirectory host;
    const HostRun run = package.Run(host, FullCycle);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "refuses unloaded\n" + HostOutput);
    EXPECT_EQ(WithoutRefusedConnections(run.err), "");
    EXPECT_EQ(LogLine(host), TextFileBytes(ServedByTheRealBuild(2) + "\n"));
    EXPECT_TRUE(Holds(ReadFile(host.file("mod.json")), "\"websocket_port\""));  // the build's settings
}

// What a player may have made of the folder: each build that cannot serve is passed over with a
// line that names it, and the search goes on.
TEST(Front, PassesOverBuildsThatCannotServe)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> fakes;  // stand-in, release
        std::vector<std::pair<std::string, std::string>> files;  // release, bytes
        std::vector<std::string> lines;                          // on the standard error stream
        std::string out_before;                                  // what the stand-ins print
    };
    const Case cases[] = {
        { "half copied",
          {},
          { { "99.3", "" }, { "99.2", std::string(4096, '\x7f') } },
          { "QUMO passes over " + Package::FileFor("99.3") + ": it does not load (",
            "QUMO passes over " + Package::FileFor("99.2") + ": it does not load (" },
          "" },
        { "another version",
          { { "other_version", "99.1" } },
          {},
          { "QUMO passes over " + Package::FileFor("99.1") + ": it is a build of QUMO 9.9.9, not " QUMO_VERSION },
          "other_version unloaded\n" },
        { "no check export",
          { { "without_check", "99.1" } },
          {},
          { "QUMO passes over " + Package::FileFor("99.1") + ": it does not load (it lacks the exports of a build)" },
          "without_check unloaded\n" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Package package;
        package.AddRealBuild();
        for (const auto& fake : c.fakes)
            package.AddFake(fake.first, fake.second);
        for (const auto& file : c.files)
            WriteFile(package.folder() / Package::FileFor(file.first), file.second);
        HostDirectory host;
        const HostRun run = package.Run(host, FullCycle);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, c.out_before + HostOutput);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(Holds(run.err, line)) << run.err;
        EXPECT_EQ(LogLine(host), TextFileBytes(ServedByTheRealBuild(static_cast<int>(c.lines.size()) + 1) + "\n"));
    }
}

// No build that fits: nothing runs, mod.json stays as it was, and the one line says so: with the
// line of the build that came closest, or that there is no build to ask.
TEST(Front, AHostNoBuildFitsIsLeftAsItWas)
{
    struct Case
    {
        const char* name;
        bool misfit;
        bool real_build;
        std::vector<std::pair<std::string, std::string>> fakes;
        bool make_folder;
        std::string line_start, line_end;
    };
    const std::string closest_real = std::string(", says: QUMO ") + QUMO_VERSION + " is built for Dear ImGui " +
                                     ImGuiBuildDescription() +
                                     ", and the host's Dear ImGui context does not match it "
                                     "(IO.MouseDragThreshold): QUMO stays inactive";
    const std::string prefix = std::string("QUMO ") + QUMO_VERSION + ": ";
    const Case cases[] = {
        { "a misfit host",
          true,
          true,
          { { "refuses", "99.1" } },
          true,
          prefix + "none of the 2 builds asked in qumo-builds fits the host; the closest, " + Package::FileFor("1.0"),
          closest_real },
        { "only another version",
          false,
          false,
          { { "other_version", "99.1" } },
          true,
          prefix + "the one build in qumo-builds does not fit the host, and " + Package::FileFor("99.1") +
              " (it is a build of QUMO 9.9.9, not " QUMO_VERSION ") was passed over",
          ": QUMO stays inactive" },
        { "folder missing",
          false,
          false,
          {},
          false,
          prefix + "no builds in qumo-builds beside qumo's own file",
          ": QUMO stays inactive" },
        { "folder empty",
          false,
          false,
          {},
          true,
          prefix + "no builds in qumo-builds beside qumo's own file",
          ": QUMO stays inactive" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Package package;
        if (c.make_folder)
            fs::create_directories(package.folder());
        if (c.real_build)
            package.AddRealBuild();
        for (const auto& fake : c.fakes)
            package.AddFake(fake.first, fake.second);
        HostDirectory host;
        const std::string settings = "{\"opacity\": 12, \"websocket_port\": \"1\"}";
        WriteFile(host.file("mod.json"), settings);
        std::vector<std::string> steps = FullCycle;
        if (c.misfit)
            steps.insert(steps.begin(), "misfit");
        const HostRun run = package.Run(host, steps);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        std::string out = c.misfit ? "misfit\n" : "";
        for (const auto& fake : c.fakes)
            out += fake.first + " unloaded\n";
        EXPECT_EQ(run.out, out + HostOutput);
        EXPECT_EQ(ReadFile(host.file("mod.json")), settings);
        const std::string line = LogLine(host);
        EXPECT_EQ(line.rfind(c.line_start, 0), 0u) << line;
        const std::string end = TextFileBytes(c.line_end + "\n");
        ASSERT_GE(line.size(), end.size()) << line;
        EXPECT_EQ(line.substr(line.size() - end.size()), end) << line;
        EXPECT_TRUE(Holds(run.err, line.substr(0, line.size() - end.size()))) << run.err;
    }
}

// A build that accepts at ModInit may still refuse at its first frame. While its fonts wait for
// that frame it has changed nothing of the host's, and the next build that accepts takes over in
// the same frame; with its fonts in the atlas the module stays inactive until ModUnInit, which
// the refused build still gets (it hands the atlas back), and mod.json stays as it was.
TEST(Front, ARefusalAtTheFirstFrameGoesOnOnlyWhileTheFontsWait)
{
    {
        SCOPED_TRACE("fonts waiting");
        // Fonts wait only under a renderer that takes new textures, whose atlas takes the next
        // build's fonts inside the frame; the stand-in that takes over adds none.
        const Package package;
        package.AddFake("waits_then_refuses", "99.2");
        package.AddFake("fits", "99.1");
        HostDirectory host;
        const HostRun run = package.Run(host, FullCycle);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, "waits_then_refuses ModInit\nModInit 0\nwaits_then_refuses ModRender\n"
                           "waits_then_refuses ModUnInit\nwaits_then_refuses unloaded\nfits ModInit\nfits ModRender\n"
                           "fits ModRender\nfits ModRender\nModRender 0\nfits ModUnInit\nfits unloaded\nModUnInit 0\n"
                           "unloaded\n");
        // The run's one line: the build that took over, in place of the one that served from ModInit.
        const std::string serves =
            std::string("QUMO ") + QUMO_VERSION + " serves the host with its build for Dear ImGui ";
        EXPECT_EQ(LogLines(host), (std::vector<std::string>{ serves + "fits (" + Package::FileFor("99.1") +
                                                             ", found after asking 2 builds)" }));
    }
    {
        SCOPED_TRACE("fonts in");
        const Package package;
        package.AddFake("refuses_in_frame", "99.1");
        package.AddRealBuild();
        HostDirectory host;
        const HostRun run = package.Run(host, FullCycle);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, "refuses_in_frame ModInit\nModInit 0\nrefuses_in_frame ModRender\nModRender 0\n"
                           "refuses_in_frame ModUnInit\nrefuses_in_frame unloaded\nModUnInit 0\nunloaded\n");
        const std::vector<std::string> lines = LogLines(host);  // the verdict alone, no line that it served
        ASSERT_EQ(lines.size(), 1u) << ReadFile(host.file("qumo.log"));
        EXPECT_TRUE(Holds(lines[0], "the closest, " + Package::FileFor("99.1") + ", says: refuses_in_frame refuses"))
            << lines[0];
        EXPECT_FALSE(fs::exists(host.file("mod.json")));
    }
}

#if QUMO_IMGUI_ASSERTS_TOLD
// qumo.log holds the whole of the run: the front's line, then what the serving player's build
// told of a Dear ImGui check that a careless host made fail, and only this run's lines.
TEST(Front, AnAssertOfTheServingBuildIsAddedToTheFrontsLine)
{
    const Package package;
    package.AddRealBuild();
    HostDirectory host;
    WriteFile(host.file("qumo.log"), "2027-01-01 00:00:00 an earlier run's line\n");
    const HostRun run =
        package.Run(host, { "init", "frames=2", "careless=outside-frame", "frames=1", "uninit", "unload" });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> lines = LogLines(host);
    ASSERT_GE(lines.size(), 2u) << ReadFile(host.file("qumo.log"));
    EXPECT_EQ(lines[0], ServedByTheRealBuild(1));
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(Holds(lines[i], ": a Dear ImGui check failed at ")) << lines[i];
}
#endif

// The shared core of this version is loaded once for the whole search, so that the builds that
// import it do not load it each, and let go of before the serving build's ModInit: whatever holds it
// then is the serving build's import.
TEST(Front, HoldsTheSharedCoreThroughTheSearchOnly)
{
    const Package package;
    package.AddFake("refuses", "99.2");
    package.AddFake("fits", "99.1");
    fs::copy_file(fs::u8path(QUMO_FAKE_BUILDS_DIR) / ("core" + fs::u8path(QUMO_FRONT_PATH).extension().u8string()),
                  package.folder() / ("qumo-core-" QUMO_VERSION + fs::u8path(QUMO_FRONT_PATH).extension().u8string()));
    HostDirectory host;
    const HostRun run = package.Run(host, { "init", "uninit", "unload" });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "refuses unloaded\ncore unloaded\nfits ModInit\nModInit 0\nfits ModUnInit\nfits unloaded\n"
                       "ModUnInit 0\nunloaded\n");
}

// A second ModInit before ModUnInit changes nothing; after ModUnInit a ModInit searches anew.
TEST(Front, ASecondModInitKeepsTheServingBuild)
{
    const Package package;
    package.AddFake("fits", "99.1");
    HostDirectory host;
    const HostRun run = package.Run(host, { "init", "init", "frames=1", "uninit", "init", "uninit", "unload" });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "fits ModInit\nModInit 0\nModInit 0\nfits ModRender\nModRender 0\nfits ModUnInit\n"
                       "fits unloaded\nModUnInit 0\nfits ModInit\nModInit 0\nfits ModUnInit\nfits unloaded\n"
                       "ModUnInit 0\nunloaded\n");
}
