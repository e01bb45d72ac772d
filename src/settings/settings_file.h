// mod.json beside the game's executable: read once in ModInit, rewritten whole in ModUnInit.
// Runs on the host's thread only.
#pragma once

#include <filesystem>
#include <string>

// "<executable directory>/mod.json"; the bare "mod.json" when the executable path is unknown.
std::filesystem::path SettingsFilePath();

// Applies opacity, show_name, column_max, the port and the colour entries, in that order. The
// first error (a value of the wrong type, a malformed colour) ends the load and keeps what was
// applied before it; nothing is thrown or reported.
void LoadSettings();
void LoadSettingsFrom(const std::filesystem::path& file);
// The same for the file's text; text that is not JSON changes nothing.
void ApplySettingsText(const std::string& text);

// Writes the current preferences and colours. The text goes to a temporary file that then
// replaces mod.json, so a failure leaves the old file exactly as it was; nothing is reported.
// A symbolic link is followed: the temporary file goes beside the link's target and replaces it.
// Where no temporary file can be made, mod.json is written in place. A read-only mod.json, or
// anything but a regular file, is left as it is.
void SaveSettings();
void SaveSettingsTo(const std::filesystem::path& path);

// The document SaveSettings writes, in its styled layout.
std::string SettingsText();
