// Mouse, keys and characters per release (see host_input.h).
#include "harness_compat/input_events.h"

#include "imgui_compat/imgui_features.h"

#include <imgui_internal.h>

namespace
{
ImGuiKey LibraryKey(HostKey key)
{
    switch (key)
    {
    case HostKey_Backspace: return ImGuiKey_Backspace;
    case HostKey_Delete: return ImGuiKey_Delete;
    case HostKey_Enter: return ImGuiKey_Enter;
    case HostKey_End: return ImGuiKey_End;
    case HostKey_Home: return ImGuiKey_Home;
    }
    return ImGuiKey_Backspace;
}
}  // namespace

void HostSetMousePos(ImVec2 pos)
{
#if QUMO_IMGUI_HAS_INPUT_EVENTS
    ImGui::GetIO().AddMousePosEvent(pos.x, pos.y);
#else
    ImGui::GetIO().MousePos = pos;
#endif
}

void HostSetMouseButton(int button, bool down)
{
#if QUMO_IMGUI_HAS_INPUT_EVENTS
    ImGui::GetIO().AddMouseButtonEvent(button, down);
#else
    ImGui::GetIO().MouseDown[button] = down;
#endif
}

void HostSetKey(HostKey key, bool down)
{
    ImGuiIO& io = ImGui::GetIO();
#if QUMO_IMGUI_HAS_INPUT_EVENTS
    io.AddKeyEvent(LibraryKey(key), down);
#else
    // The host's own index of the key is its HostKey value: a tree between 1.86 and 1.87 numbers
    // the library's keys from 512 already, beyond KeysDown, while KeyMap still maps them.
    io.KeyMap[LibraryKey(key)] = static_cast<int>(key);
    io.KeysDown[static_cast<int>(key)] = down;
#endif
}

void HostAddInputText(const char* utf8)
{
    ImGui::GetIO().AddInputCharactersUTF8(utf8);
}
