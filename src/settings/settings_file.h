// mod.json beside the game's executable: read once in ModInit, rewritten whole in ModUnInit.
// Runs on the host's thread only.
#pragma once

#include <filesystem>

// "<executable directory>/mod.json"; the bare "mod.json" when the executable path is unknown.
std::filesystem::path SettingsFilePath();

// Applies opacity, show_name, column_max, the port and the colour entries, in that order;
// the first error ends the load silently and keeps what was applied before it.
void LoadSettings();

// Writes the current preferences and colours; a failure leaves the old file as it was.
void SaveSettings();
