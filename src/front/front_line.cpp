/*
 * Words the outcome of the build search and sends it out. The two builders only return text, which
 * the callers hand to the writers, for stderr and the debugger or for qumo.log.
 */
#include "front/front_line.h"

#include "platform/platform.h"
#include "settings/refusal_log.h"

#include <cstdio>

void WriteFrontLine(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    PlatformDebuggerLine(line.c_str());
}

std::string ServingLine(const LoadedBuild& build, const SearchNotes& notes)
{
    return std::string("QUMO ") + QUMO_VERSION + " serves the host with its build for Dear ImGui " +
           build.verdict.imgui_build + " (" + build.file.filename().u8string() + ", found after asking " +
           std::to_string(notes.tried) + (notes.tried == 1 ? " build)" : " builds)");
}

std::string NoneFitsLine(const std::string& folder, const SearchNotes& notes)
{
    std::string line = std::string("QUMO ") + QUMO_VERSION + ": ";
    // Returns early, since the counted wording below would read "none of the 0 builds asked".
    if (notes.tried == 0)
        return line + "no builds in " + folder + " beside qumo's own file: QUMO stays inactive";
    line += notes.tried == 1
                ? "the one build in " + folder + " does not fit the host"
                : "none of the " + std::to_string(notes.tried) + " builds asked in " + folder + " fits the host";
    // Independent of a refusal: with both, the line reads ", and A was passed over; the closest,
    // B, says: ...".
    if (!notes.first_problem.empty())
        line += ", and " + notes.first_problem + " was passed over";
    // A line from FormatRefusalLine has its own "QUMO stays inactive", so only the other branch
    // adds it.
    if (notes.refused)
        line += "; the closest, " + notes.closest_file + ", says: " + notes.closest.refusal_line;
    else
        line += ": QUMO stays inactive";
    return line;
}

void WriteFrontLog(const std::string& line)
{
    AddToRefusalLog(line);
}
