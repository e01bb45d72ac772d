// Dear ImGui's IM_ASSERT in the player's builds (QUMO_IMGUI_ASSERTS=LOG), put ahead of every source
// that sees imgui.h: a failed condition is reported once per place and the library carries on, as
// a release build of it does, instead of aborting the game. Runs on whatever thread the library
// runs on, the host's.
#pragma once

#ifdef __cplusplus
// Where the reports go; the module points it at qumo.log and the debugger in ModInit. Until then
// (and in a host built from the same tree) each goes to the standard error stream.
extern void (*ImGuiAssertSink)(const char* expression, const char* file, int line);

// Reports the failed condition through the sink, unless this place (file and line) has been
// reported already or too many places have; never throws and never touches the context.
void ImGuiAssertFailed(const char* expression, const char* file, int line) noexcept;

#define IM_ASSERT(_EXPR) ((_EXPR) ? (void)0 : ImGuiAssertFailed(#_EXPR, __FILE__, __LINE__))
#endif
