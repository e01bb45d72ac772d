// Input from a host into the current context through each release's input API: the mouse, the
// keys a text field needs, and typed characters. Each call feeds the next NewFrame.
#pragma once

#include <imgui.h>

void HostSetMousePos(ImVec2 pos);
void HostSetMouseButton(int button, bool down);

// The keys the test host presses.
enum HostKey
{
    HostKey_Backspace,
    HostKey_Delete,
    HostKey_Enter,
    HostKey_End,
    HostKey_Home,
};
// Key events from 1.87 (AddKeyEvent); before, the legacy KeyMap and KeysDown arrays, with the
// host's key indices being the HostKey values.
void HostSetKey(HostKey key, bool down);

// Queues UTF-8 text as typed characters for the focused widget.
void HostAddInputText(const char* utf8);
