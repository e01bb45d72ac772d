#include "settings/refusal_log.h"

#include "settings/replace_file.h"
#include "settings/settings_file.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace
{
std::string RunLines;  // what AddToRefusalLog wrote in this run
}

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
    if (!known || std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M:%S", &local) == 0)
        std::snprintf(date, sizeof(date), "(no date)");
    return std::string(date) + " " + line + "\n";
}

void ReplaceRefusalLog(const std::string& line)
{
    try
    {
        ReplaceRefusalLogAt(RefusalLogPath(), line);
    }
    catch (...)
    {
        // an executable path the library cannot convert, or no memory: the log is only a courtesy
    }
}

void ReplaceRefusalLogAt(const fs::path& file, const std::string& line)
{
    ReplaceFileText(file, RefusalLogText(line, std::time(nullptr)));
}

void AddToRefusalLog(const std::string& line)
{
    try
    {
        RunLines += RefusalLogText(line, std::time(nullptr));
        ReplaceFileText(RefusalLogPath(), RunLines);
    }
    catch (...)
    {
    }
}
