// Where a player's build tells of a failed Dear ImGui assertion (QUMO_IMGUI_ASSERTS=LOG): the same
// three places as a refusal. Runs on the host's thread.
#pragma once

// At ModInit, first of all: from then on a failed condition of the module's Dear ImGui writes one
// line (QUMO's version, the release it is built for, the condition, its file and line) to the
// standard error stream, to an attached debugger on Windows and, dated, into qumo.log beside
// mod.json, once per place. Nothing in a build whose asserts abort or are left out.
void ReportImGuiAsserts();
