// Test-host processes in temporary directories: std::system with redirections on POSIX,
// CreateProcessW with inherited file handles on Windows.
#include "support/host_process.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

fs::path UniqueTempPath(const std::string& prefix)
{
    std::random_device random;
    return fs::temp_directory_path() / (prefix + std::to_string(random()) + std::to_string(random()));
}

HostDirectory::HostDirectory(const fs::path& name_suffix) : HostDirectory(name_suffix, QUMO_TEST_HOST_PATH) {}

HostDirectory::HostDirectory(const fs::path& name_suffix, const fs::path& host_executable)
{
    path_ = UniqueTempPath("qumo-host-");
    path_ += name_suffix;
    fs::create_directories(path_);
    host_ = path_ / host_executable.filename();
    fs::copy_file(host_executable, host_);
}

HostDirectory::~HostDirectory()
{
    // A test may have taken write permission away, which would block the removal, so it is given
    // back first. The error_code overloads keep the destructor from throwing.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void HostDirectory::Place(const std::vector<PlacedFile>& files) const
{
    for (const PlacedFile& placed : files)
    {
        const fs::path target = path_ / placed.target;
        fs::create_directories(target.parent_path());
        // copy_file without options throws when the target exists, so placing two files at one
        // path fails the test instead of replacing the first.
        fs::copy_file(placed.source, target);
    }
}

#if defined(_WIN32)
namespace
{
// Steps are UTF-8; the host reads them back from its wide command line.
std::wstring Wide(const std::string& utf8)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted,
    // and empty input gives an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// A handle to a new file that the child process inherits as its stdout or stderr.
HANDLE CreateInheritableFile(const fs::path& path)
{
    SECURITY_ATTRIBUTES attributes = { sizeof(attributes), nullptr, TRUE };
    return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the host with its output in files and its working directory in `directory`; the exit code.
int RunProcess(const std::wstring& command, const fs::path& directory, const fs::path& out, const fs::path& err)
{
    HANDLE out_file = CreateInheritableFile(out);
    HANDLE err_file = CreateInheritableFile(err);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_file;
    startup.hStdError = err_file;
    PROCESS_INFORMATION process = {};
    // Under Wine a process start now and then fails while many test programs start at once; it
    // is tried again, since the start itself is not what the tests are about.
    BOOL started = FALSE;
    for (int attempt = 0; attempt < 5 && !started; ++attempt)
    {
        if (attempt > 0)
            Sleep(200);
        std::wstring command_line = command;  // CreateProcessW may write into its command line
        started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 directory.wstring().c_str(), &startup, &process);
    }
    CloseHandle(out_file);
    CloseHandle(err_file);
    if (!started)
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exit_code);
}
}  // namespace

HostRun HostDirectory::RunCommandLine(const std::string& arguments) const
{
    const fs::path& host = host_;
    const std::wstring command = L"\"" + host.wstring() + L"\"" + Wide(arguments);
    const fs::path out = path_ / "host.out", err = path_ / "host.err";

    HostRun run;
    run.exit_code = RunProcess(command, path_, out, err);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}
#else
HostRun HostDirectory::RunCommandLine(const std::string& arguments) const
{
    const fs::path& host = host_;
    std::string command = "\"" + host.string() + "\"" + arguments;
    const fs::path out = path_ / "host.out", err = path_ / "host.err";
    command += " >\"" + out.string() + "\" 2>\"" + err.string() + "\"";
    const int status = std::system(command.c_str());

    HostRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}
#endif

fs::path ModuleUnderTest()
{
    const char* front = std::getenv("QUMO_TEST_MODULE");
    return fs::u8path(front && *front ? front : QUMO_MODULE_PATH);
}

bool TestsRunThroughTheFront()
{
    const char* front = std::getenv("QUMO_TEST_MODULE");
    return front && *front;
}

HostRun HostDirectory::Run(const std::vector<std::string>& steps) const
{
    // The module path may hold spaces; the steps are passed as they are.
    std::string arguments = " \"" + ModuleUnderTest().u8string() + "\"";
    for (const std::string& step : steps)
        arguments += " " + step;
    return RunCommandLine(arguments);
}

// Unlike Run, this puts no module path in front, so the caller decides the whole command line
// after the host's name.
HostRun HostDirectory::RunWithArguments(const std::vector<std::string>& arguments) const
{
    std::string command_line;
    for (const std::string& argument : arguments)
        command_line += " " + argument;
    return RunCommandLine(command_line);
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

std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// Binary mode keeps "\r\n" visible to comparisons. A file that cannot be opened reads as an empty
// string, not as an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Gives the bytes a text-mode write of the text would leave on disk: on Windows "a\n" becomes
// three bytes, elsewhere it stays two.
std::string TextFileBytes(const std::string& text)
{
#if defined(_WIN32)
    std::string bytes;
    for (char c : text)
        bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return bytes;
#else
    return text;
#endif
}

void WriteFile(const fs::path& path, const std::string& content)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << content;
    // A path that cannot be opened leaves the stream failed, and the test stops here instead of
    // running on without its input.
    if (!stream)
        throw std::runtime_error("cannot write " + path.string());
}
