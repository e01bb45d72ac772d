// libFuzzer target: any mod.json text through the settings load (the text that reading the file
// hands it), then a save of what was loaded. The load keeps its errors to itself, so anything
// thrown out of it is a finding, and the loaded values must stay within what the rest of the
// module relies on.
#include "settings/color_map.h"
#include "settings/settings_file.h"
#include "state/module_state.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    column_max = 3;
    CopyPortTextIntoBuffer(DefaultPort);
    ColorMap.clear();
    AddDefaultColors();
    ApplySettingsText(std::string(reinterpret_cast<const char*>(data), size));
    if (column_max < 0 || column_max > 9 || std::memchr(PortBuffer, '\0', sizeof(PortBuffer)) == nullptr)
        __builtin_trap();
    const std::string saved = SettingsText();
    if (saved.empty() || saved.back() != '\n')
        __builtin_trap();
    return 0;
}
