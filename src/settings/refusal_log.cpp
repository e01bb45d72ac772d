#include "settings/refusal_log.h"

#include "platform/platform.h"
#include "settings/replace_file.h"
#include "settings/settings_file.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace
{
bool RunBegun = false;  // the file holds this run's lines: the next one is added to them

// The file's text, CR LF read as LF on Windows; empty when it cannot be read.
std::string FileText(const fs::path& file)
{
    std::string text;
    std::FILE* in = PlatformOpenFile(file, "r");
    if (!in)
        return text;
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), in)) > 0;)
        text.append(buffer, read);
    std::fclose(in);
    return text;
}
}  // namespace

fs::path RefusalLogPath()
{
    return SettingsFilePath().parent_path() / "qumo.log";
}

std::string RefusalLogText(const std::string& line, std::time_t when)
{
    char date[32] = {};
    std::tm local{};
#if defined(_WIN32)
    const bool known = localtime_s(&local, &when) == 0;
#else
    const bool known = localtime_r(&when, &local) != nullptr;
#endif
    // strftime returns 0 when the result does not fit and leaves the array unspecified, so the
    // fallback overwrites it and the line is still logged.
    if (!known || std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M:%S", &local) == 0)
        std::snprintf(date, sizeof(date), "(no date)");
    return std::string(date) + " " + line + "\n";
}

void ReplaceRefusalLogAt(const fs::path& file, const std::string& line)
{
    ReplaceFileText(file, RefusalLogText(line, std::time(nullptr)));
}

void AddToRefusalLogAt(const fs::path& file, const std::string& line)
{
    const std::string text = RefusalLogText(line, std::time(nullptr));
    ReplaceFileText(file, RunBegun ? FileText(file) + text : text);
    RunBegun = true;
}

void AddToRefusalLog(const std::string& line)
{
    try
    {
        AddToRefusalLogAt(RefusalLogPath(), line);
    }
    catch (...)
    {
        // an executable path the library cannot convert, or no memory: the log is only a courtesy
    }
}

void BeginRefusalLogRun()
{
    RunBegun = false;
}

void JoinRefusalLogRun()
{
    RunBegun = true;
}
