// Reading and writing mod.json.
#include "settings/settings_file.h"

#include "settings/replace_file.h"

#include "platform/platform.h"
#include "settings/color_map.h"
#include "settings/styled_json.h"
#include "state/module_state.h"
#include "state/state_access.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr int32_t ColumnCount = 9;

// Comments allowed and any value accepted as the root. A trailing comma stays an error; a leading
// UTF-8 byte order mark, as some editors write one, is skipped rather than costing every setting.
// Comments are not collected: nothing reads them, and collecting takes the reader quadratic time
// over comments that follow a value on one line, which would stall the game while it starts.
Json::Value ParseSettings(const std::string& text, bool* parsed)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    builder["strictRoot"] = false;
    builder["allowTrailingCommas"] = false;
    builder["skipBom"] = true;
    Json::Value root;
    std::istringstream stream(text);
    std::string errors;
    *parsed = Json::parseFromStream(builder, stream, &root, &errors);
    return root;
}

// The file a chain of symbolic links ends at (the path itself when it is no link), so that a save
// replaces the file the user's link names and the link stays. Empty for a loop of links.
fs::path FollowLinks(fs::path path)
{
    for (int depth = 0; depth < 40; ++depth)
    {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error)
            return fs::path();
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return fs::path();
}

// Writes the file itself, for when no temporary file can be made beside it. A failure here may
// leave it half-written, which is why this is only the second way.
void WriteInPlace(const fs::path& file, const std::string& text)
{
    std::ofstream stream(file, std::ios::out | std::ios::trunc);  // text mode: CR LF on Windows
    stream << text;
}

// Each value is converted before it is assigned, in this order, so that an error (thrown by the
// conversion) keeps exactly the values applied before it.
void ApplySettingsDocument(const std::string& text)
{
    bool parsed = false;
    const Json::Value root = ParseSettings(text, &parsed);
    if (!parsed)
        return;

    SetOpacity(root.get("opacity", 100).asInt());
    SetShowName(root.get("show_name", true).asBool());
    // The table is indexed by column_max, so a value from the file is kept within its columns.
    SetColumnMax(std::clamp(root.get("column_max", 3).asInt(), 0, ColumnCount));
    SetPortText(root.get("websocket_port", DefaultPort).asCString());
    const Json::Value colors = root.get("color_map", Json::Value());
    for (auto entry = colors.begin(); entry != colors.end(); ++entry)
    {
        const std::string name = entry.key().asString();  // an array's elements go under "0", "1", ...
        SetColor(name, ColorFromHex((*entry).asString()));
    }
}
}  // namespace

void LoadSettings()
{
    fs::path file;
    try
    {
        file = SettingsFilePath();
    }
    catch (...)
    {
        return;  // an executable path the library cannot convert: there is no file to read
    }
    LoadSettingsFrom(file);
}

void LoadSettingsFrom(const fs::path& file)
{
    std::string text;
    try
    {
        std::ifstream stream(file);  // a missing file reads as the empty text
        text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    catch (...)
    {
        return;  // no memory for the text: nothing applied, as for a file that is not JSON
    }
    ApplySettingsText(text);
}

void ApplySettingsText(const std::string& text)
{
    // The first error ends the load and goes no further: the module starts with the values
    // applied before it, whatever the file holds.
    try
    {
        ApplySettingsDocument(text);
    }
    catch (...)
    {
    }
}

std::string SettingsText()
{
    const Preferences preferences = ReadPreferences();
    Json::Value root(Json::objectValue);
    root["opacity"] = preferences.opacity;
    root["show_name"] = preferences.show_name;
    root["column_max"] = preferences.column_max;
    root["websocket_port"] = preferences.port;
    Json::Value& colors = root["color_map"] = Json::Value(Json::objectValue);
    for (const auto& entry : preferences.colors)
        colors[entry.first] = ColorToHex(entry.second);
    return StyledJsonText(root);
}

void SaveSettings()
{
    SaveSettingsTo(SettingsFilePath());
}

void SaveSettingsTo(const fs::path& path)
{
    const std::string text = SettingsText();
    const fs::path file = FollowLinks(path);
    if (file.empty())
        return;
    // Only a regular file, or none yet, is written. A read-only mod.json is the user's choice: it
    // stays as it is, as it would if opened for writing.
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return;
    if (PlatformIsReadOnly(file))
        return;

    // No temporary file can be made beside it (a directory we may not write, say), but mod.json
    // itself may still be writable: better than losing the changes.
    if (ReplaceFileText(file, text) == ReplaceOutcome::NoTemporaryFile)
        WriteInPlace(file, text);
}
