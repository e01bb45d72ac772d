// The player's IM_ASSERT (imgui_assert.h), compiled into the Dear ImGui library itself so that
// every program built on the library has it.
#include <cstdio>
#include <cstring>
#include <mutex>

void (*ImGuiAssertSink)(const char* expression, const char* file, int line) = nullptr;

namespace
{
struct Place
{
    const char* file;
    int line;
};
// A condition that fails in every frame is told once; past this many places nothing more is, so
// that a host gone wrong everywhere costs a few lines, not a log per frame.
const int MostPlacesTold = 32;
Place PlacesTold[MostPlacesTold];
int PlaceCount = 0;
std::mutex PlacesLock;

// The file's own name: the build's paths say nothing to a player.
const char* FileName(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    return name;
}

bool FirstTimeHere(const char* file, int line)
{
    std::lock_guard<std::mutex> lock(PlacesLock);
    for (int i = 0; i < PlaceCount; ++i)
        if (PlacesTold[i].line == line && std::strcmp(PlacesTold[i].file, file) == 0)
            return false;
    if (PlaceCount == MostPlacesTold)
        return false;
    PlacesTold[PlaceCount++] = { file, line };
    return true;
}
}  // namespace

void ImGuiAssertFailed(const char* expression, const char* file, int line) noexcept
{
    try
    {
        file = FileName(file);
        if (!FirstTimeHere(file, line))
            return;
        if (ImGuiAssertSink)
            ImGuiAssertSink(expression, file, line);
        else
            std::fprintf(stderr, "Dear ImGui assertion failed at %s:%d: %s\n", file, line, expression);
    }
    catch (...)
    {
        // a lock the system cannot take: the report is only a courtesy
    }
}
