/*
 * Turns a failed Dear ImGui condition into one line of text for three outputs, reached through the
 * ImGuiAssertSink hook; without QUMO_IMGUI_ASSERTS_LOG only an empty function remains, so callers
 * need no condition.
 */
#include "host/imgui_assert_report.h"

#include "imgui_compat/imgui_version.h"
#include "platform/platform.h"
#include "settings/refusal_log.h"

#include <imgui.h>

#include <cstdio>

#if defined(QUMO_IMGUI_ASSERTS_LOG)
namespace
{
void Report(const char* expression, const char* file, int line_number)
{
    // Longer text is cut at 767 characters, losing its end.
    char line[768];
    std::snprintf(line, sizeof(line),
                  "QUMO %s for Dear ImGui %s: a Dear ImGui check failed at %s:%d (%s); QUMO carries on "
                  "and tells of this place once",
                  QUMO_VERSION, ImGuiBuildDescription(), file, line_number, expression);
    std::fprintf(stderr, "%s\n", line);
    PlatformDebuggerLine(line);
    AddToRefusalLog(line);
}
}  // namespace

void ReportImGuiAsserts()
{
    ImGuiAssertSink = Report;
}
#else
void ReportImGuiAsserts() {}
#endif
