// Test-host processes in temporary directories.
#include "support/host_process.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

HostDirectory::HostDirectory()
{
    std::random_device random;
    path_ = fs::temp_directory_path() / ("qumo-host-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
    const fs::path host(QUMO_TEST_HOST_PATH);
    fs::copy_file(host, path_ / host.filename());
}

HostDirectory::~HostDirectory()
{
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

HostRun HostDirectory::Run(const std::vector<std::string>& steps) const
{
    const fs::path host = path_ / fs::path(QUMO_TEST_HOST_PATH).filename();
    std::string command = "\"" + host.string() + "\" \"" + std::string(QUMO_MODULE_PATH) + "\"";
    for (const std::string& step : steps)
        command += " " + step;
    const fs::path out = path_ / "host.out", err = path_ / "host.err";
    command += " >\"" + out.string() + "\" 2>\"" + err.string() + "\"";
    const int status = std::system(command.c_str());

    HostRun run;
#if defined(_WIN32)
    run.exit_code = status;
#else
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::string WithoutRefusedConnections(const std::string& err)
{
    std::istringstream lines(err);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.rfind("connect: Connection refused", 0) != 0)
            kept += line + "\n";
    return kept;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& content)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << content;
    if (!stream)
        throw std::runtime_error("cannot write " + path.string());
}
