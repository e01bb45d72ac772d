// ModInit's verdict on the host's Dear ImGui context: a module built for another release or
// configuration than the host's stays inactive instead of corrupting the host's memory.
#pragma once

struct ImGuiContext;

// Probes the context before anything else touches it and records the verdict in
// HostContextFits. On a mismatch writes one line: QUMO's version, the Dear ImGui release and
// configuration this build is for, and the field that gave it away. The line goes to the standard
// error stream, to an attached debugger on Windows, and with the date into qumo.log beside mod.json.
bool CheckHostContext(const ImGuiContext* context);
