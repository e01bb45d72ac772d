// Runs the test host as a separate process from a temporary directory of its own, so that the
// module finds mod.json (and the stand-in Fonts directory) beside the host's executable.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct HostRun
{
    int exit_code = -1;
    std::string out;  // one line per step: "ModInit 0", "ModRender 0", ...
    std::string err;  // what the module wrote to the standard error stream
};

// A file to copy into a host's directory, for example a font as one of the module's candidates;
// `target` is relative to the directory ("Fonts/gulim.ttc").
struct PlacedFile
{
    std::filesystem::path source;
    std::string target;
};

// The module that the host runs load: this tree's qumo, or the file that the environment's
// QUMO_TEST_MODULE names, such as a package's front module, so that the suite runs through it.
std::filesystem::path ModuleUnderTest();
// Whether that is a front module, which serves the host through a build of its folder.
bool TestsRunThroughTheFront();

// A path in the temporary directory that no other test process uses at the same time: `prefix`
// and two random numbers (a test seed or a clock would give the same name to the suites of several
// builds that run side by side).
std::filesystem::path UniqueTempPath(const std::string& prefix);

// A fresh, empty directory that holds a copy of the test host executable (or of another host's,
// such as the Direct3D 11 host); its name ends in `name_suffix`, for tests that need particular
// characters in the executable's directory.
class HostDirectory
{
public:
    explicit HostDirectory(const std::filesystem::path& name_suffix = {});
    HostDirectory(const std::filesystem::path& name_suffix, const std::filesystem::path& host_executable);
    ~HostDirectory();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    // Copies each file to its place here, making the directories it needs (such as the stand-in Fonts).
    void Place(const std::vector<PlacedFile>& files) const;
    // The host with the module and these steps.
    HostRun Run(const std::vector<std::string>& steps) const;
    // The host with exactly these arguments, for its own options such as --help.
    HostRun RunWithArguments(const std::vector<std::string>& arguments) const;

private:
    // Runs the host's copy here with `arguments` after the executable's own path.
    HostRun RunCommandLine(const std::string& arguments) const;

    std::filesystem::path path_;
    std::filesystem::path host_;  // the copy here
};

// The standard error text without the feed worker's reports of refused connections: in tests
// nothing listens on the module's default port, so every run may hold such a line.
std::string WithoutRefusedConnections(const std::string& err);

// The lines of a host's output that start with prefix, such as the "font " lines of the fonts step.
std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& prefix);

std::string ReadFile(const std::filesystem::path& path);
// The bytes that a text-mode write of `text` leaves in a file here: CR LF for each "\n" on Windows.
std::string TextFileBytes(const std::string& text);
void WriteFile(const std::filesystem::path& path, const std::string& content);
