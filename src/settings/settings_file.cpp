// Reading and writing mod.json.
#include "settings/settings_file.h"

#include "module/platform.h"

std::filesystem::path SettingsFilePath()
{
    return std::filesystem::path(PlatformExecutablePath()).parent_path() / "mod.json";
}

void LoadSettings()
{
}

void SaveSettings()
{
}
