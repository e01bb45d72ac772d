// The test hosts' step table and the steps that read the context (see host_steps.h).
#include "test_host/host_steps.h"

#include "harness/harness_inspect.h"
#include "harness_compat/context_internals.h"
#include "harness_compat/context_setup.h"
#include "harness_compat/text_scale.h"

#include <imgui.h>

#include <cstdio>

// The table is searched in order and the first match runs. False comes both from no match and from
// a step refusing its argument, so the caller cannot tell the two apart.
bool RunHostStep(const std::vector<HostStep>& steps, const std::string& text)
{
    for (const HostStep& step : steps)
    {
        const std::string name(step.name);
        if (!step.argument && text == name)
            return step.run(std::string());
        // The "=" belongs to the comparison: for frames, "frames=3" is compared over 7 characters
        // and "3" is passed on, while a bare "frames" does not match and "frames=" runs with an
        // empty argument.
        if (step.argument && text.compare(0, name.size() + 1, name + "=") == 0)
            return step.run(text.substr(name.size() + 1));
    }
    return false;
}

void PrintHostHelp(const char* program, const std::vector<HostStep>& steps, const std::vector<std::string>& defaults)
{
    std::printf("usage: %s MODULE [STEP...]\n", program);
    std::printf("Loads MODULE and runs the steps in order, printing one line per step or per finding.\n");
    std::printf("Without steps:");
    for (const std::string& step : defaults)
        std::printf(" %s", step.c_str());
    std::printf("\n\nsteps:\n");
    for (const HostStep& step : steps)
    {
        const std::string syntax =
            step.argument ? std::string(step.name) + "=" + step.argument : std::string(step.name);
        // The width only pads: a syntax longer than 14 characters is printed whole and pushes its
        // description to the right.
        std::printf("  %-14s %s\n", syntax.c_str(), step.description);
    }
}

void PrintWindowDump(const char* title)
{
    const HostWindowState window = HostFindWindowState(title);
    if (!window.found)
    {
        std::printf("window none\n");
        return;
    }
    // %g drops trailing zeros, so 1280.0 prints as 1280, and keeps six significant digits.
    std::printf("window %g %g %g %g %d\n", window.pos.x, window.pos.y, window.size.x, window.size.y,
                window.collapsed ? 1 : 0);
    std::printf("columns");
    for (float offset : HostWindowColumnOffsets(title))
        std::printf(" %g", offset);
    std::printf("\n");
    for (const HostRect& rect : HostWindowRects(title))
        std::printf("rect %g %g %g %g %s%s\n", rect.min.x, rect.min.y, rect.max.x, rect.max.y,
                    HostColorText(rect.color).c_str(), rect.textured ? " glyph" : "");
}

void PrintTextPlaces(const char* title, const std::string& text)
{
    const std::vector<ImVec4> places = HostFindText(title, text);
    for (const ImVec4& box : places)
        std::printf("text %s %g %g %g %g\n", text.c_str(), box.x, box.y, box.z, box.w);
    if (places.empty())
        std::printf("text %s none\n", text.c_str());
}

void PrintFontConfigs()
{
    for (const std::string& line : HostFontConfigs())
        std::printf("%s\n", line.c_str());
}

// Has to run inside a frame, as the test host does by passing it to HostFrame. The text scale
// opens and closes between Begin and End, and End is called whatever Begin returned, as Dear ImGui
// requires.
void DrawHostWindow()
{
    ImGui::Begin("Host");
    HostBeginTextScale(1.5f);
    ImGui::TextUnformatted(
        "\xEB\x8B\xA4\xEB\x9E\x8C\xEC\xA5\x90 \xED\x97\x8C \xEC\xB3\x87\xEB\xB0\x94\xED\x80\xB4 host");
    HostEndTextScale();
    ImGui::End();
}

void RebuildFontAtlasAndPrint()
{
    HostRebuildFontAtlas();
    std::printf("atlas rebuilt, glyphs");
    // Read only after the rebuild, so the counts describe the new atlas.
    for (int count : HostFontGlyphCounts())
        std::printf(" %d", count);
    std::printf("\n");
}
