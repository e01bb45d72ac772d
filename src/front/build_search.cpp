/*
 * Opens candidate builds one at a time and asks each whether it fits the host, until one answers
 * QumoFits; that one is returned still loaded, and the caller ends it with CloseBuild. A file that
 * does not load, lacks an export or reports another version is written out and passed over, while
 * a refusal is only kept in the notes. Tried files leave `remaining`, so a further call with the
 * same list goes on after the last one.
 */
#include "front/build_search.h"

#include "front/build_library.h"
#include "front/front_line.h"

#include <cstring>

namespace fs = std::filesystem;

namespace
{
void PassOver(SearchNotes& notes, const fs::path& file, const std::string& why)
{
    const std::string line = "QUMO passes over " + file.filename().u8string() + ": " + why;
    WriteFrontLine(line);
    // Later problems are still written out, but only the first is kept.
    if (notes.first_problem.empty())
        notes.first_problem = file.filename().u8string() + " (" + why + ")";
}

bool OpenBuild(const fs::path& file, LoadedBuild& build, std::string* problem)
{
    build = LoadedBuild{};
    build.file = file;
    build.library = LoadBuild(file, problem);
    if (!build.library)
        return false;
    build.init = reinterpret_cast<ModExport>(BuildExport(build.library, "ModInit"));
    build.render = reinterpret_cast<ModExport>(BuildExport(build.library, "ModRender"));
    build.uninit = reinterpret_cast<ModExport>(BuildExport(build.library, "ModUnInit"));
    build.check = reinterpret_cast<QumoHostCheckFunction>(BuildExport(build.library, QumoHostCheckName));
    if (build.init && build.render && build.uninit && build.check)
        return true;
    *problem = "it lacks the exports of a build";
    // Unloads the library and empties the record, so a false return leaves no handle behind.
    CloseBuild(build);
    return false;
}
}  // namespace

int AskBuild(const LoadedBuild& build, ImGuiContext* context, int stage, QumoBuildVerdict* verdict)
{
    std::memset(verdict, 0, sizeof(*verdict));
    verdict->size = sizeof(*verdict);
    const int kind = build.check(context, stage, verdict);
    // Whatever a build of another layout left there, the texts end inside their arrays.
    verdict->qumo_version[sizeof(verdict->qumo_version) - 1] = '\0';
    verdict->imgui_build[sizeof(verdict->imgui_build) - 1] = '\0';
    verdict->refusal_line[sizeof(verdict->refusal_line) - 1] = '\0';
    return kind;
}

void NoteRefusal(SearchNotes& notes, const LoadedBuild& build, const QumoBuildVerdict& verdict)
{
    // Only a strictly higher count replaces the kept refusal: after refusals with 2, 4 and 4
    // checks passed, the second stays.
    if (notes.refused && verdict.checks_passed <= notes.closest.checks_passed)
        return;
    notes.refused = true;
    notes.closest = verdict;
    notes.closest_file = build.file.filename().u8string();
}

LoadedBuild FindBuild(ImGuiContext* context, int stage, const char* version, std::vector<fs::path>& remaining,
                      SearchNotes& notes)
{
    while (!remaining.empty())
    {
        const fs::path file = remaining.front();
        remaining.erase(remaining.begin());
        ++notes.tried;
        LoadedBuild build;
        std::string problem;
        if (!OpenBuild(file, build, &problem))
        {
            PassOver(notes, file, "it does not load (" + problem + ")");
            continue;
        }
        QumoBuildVerdict verdict{};
        const int kind = AskBuild(build, context, stage, &verdict);
        // Looked at before the answer, so a build of another version is passed over even when it
        // says it fits.
        if (std::strcmp(verdict.qumo_version, version) != 0)
        {
            PassOver(notes, file, std::string("it is a build of QUMO ") + verdict.qumo_version + ", not " + version);
            CloseBuild(build);
            continue;
        }
        if (kind == QumoFits)
        {
            build.verdict = verdict;
            return build;
        }
        // Comes before the close, which empties the file path that the note takes its name from.
        NoteRefusal(notes, build, verdict);
        CloseBuild(build);
    }
    return LoadedBuild{};
}

void CloseBuild(LoadedBuild& build)
{
    if (build.library)
        UnloadBuild(build.library);
    build = LoadedBuild{};
}
