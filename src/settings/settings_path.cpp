// Where mod.json is, apart from reading and writing it: qumo.log goes beside it, and the package's
// front module writes there without the settings' JSON.
#include "settings/settings_file.h"

#include "platform/platform.h"

std::filesystem::path SettingsFilePath()
{
    return std::filesystem::path(PlatformExecutablePath()).parent_path() / "mod.json";
}
