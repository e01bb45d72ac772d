// The rows' cache and replay leave the frame unchanged: a scripted run of frames (moves, resizes,
// scrolls, new tables, row counts, settings toggled, a new font size, an atlas that grows) gives
// the same draw lists byte for byte with caching as when every row is drawn afresh.
#include "imgui_compat/draw_record.h"
#include "imgui_compat/host_text.h"
#include "module/module_state.h"
#include "settings/color_map.h"
#include "support/headless_context.h"
#include "view/meter_table.h"
#include "view/overlay_window.h"
#include "view/row_cache.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<MeterRow> Rows(int count, int seed)
{
    static const char* const jobs[] = { "PLD", "WAR", "DRK", "WHM", "SCH", "AST", "MNK", "DRG", "NIN", "BRD", "BLM", "XYZ" };
    std::vector<MeterRow> rows;
    for (int k = 0; k < count; ++k)
    {
        MeterRow row(9, std::to_string(k * seed % 97));
        row[0] = jobs[(k + seed) % 12];
        row[1] = (k % 5 == 0 ? "\xea\xb9\x80 " : "Combatant ") + std::to_string(k + seed) + (k % 7 == 3 ? "##hidden" : "");
        row[2] = std::to_string(5000 - 37 * k - seed) + ".25";
        rows.push_back(row);
    }
    return rows;
}

void Publish(int count, int seed)
{
    MeterTable.rows = Rows(count, seed);
    MeterTable.maximum = count > 0 ? std::stof(MeterTable.rows[0][2]) : 0.0f;
}

// One step of the run: what changes before its frames (in the frame, after the overlay is drawn,
// where the window is moved, sized or scrolled by its title), and how many frames it lasts.
struct Step
{
    const char*           name;
    std::function<void()> before;
    std::function<void()> in_frame;
    int                   frames;
};

void Nothing() {}

void SetScroll(float y)
{
    ImGui::Begin(OverlayWindowTitle);
    ImGui::SetScrollY(y);
    ImGui::End();
}

// A host window of large new text: from 1.92 its glyphs are baked at run time and the atlas grows.
void DrawLargeText()
{
    ImGui::Begin("Host text");
    HostBeginTextScale(6.0f);
    ImGui::TextUnformatted("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 !?%&()[]{}<>");
    HostEndTextScale();
    ImGui::End();
}

std::vector<Step> Script()
{
    return {
        { "first table", [] { Publish(24, 1); }, Nothing, 4 },
        { "moved", Nothing, [] { ImGui::SetWindowPos(OverlayWindowTitle, ImVec2(310.0f, 125.0f)); }, 3 },
        { "moved by a fraction", Nothing, [] { ImGui::SetWindowPos(OverlayWindowTitle, ImVec2(311.5f, 126.25f)); }, 3 },
        { "resized", Nothing, [] { ImGui::SetWindowSize(OverlayWindowTitle, ImVec2(340.0f, 260.0f)); }, 3 },
        { "scrolled", Nothing, [] { SetScroll(57.0f); }, 3 },
        { "scrolled back", Nothing, [] { SetScroll(0.0f); }, 3 },
        { "new table", [] { Publish(24, 2); }, Nothing, 3 },
        { "same table republished", [] { Publish(24, 2); }, Nothing, 3 },
        // Texts of the same length, written into the strings the cache was built from.
        { "cells changed in place", [] { MeterTable.rows[3][0] = "WAR"; MeterTable.rows[4][2] = "9999.99"; }, Nothing, 3 },
        { "five rows", [] { Publish(5, 3); }, Nothing, 3 },
        { "no rows", [] { Publish(0, 3); }, Nothing, 3 },
        { "thirty rows, maximum 0", [] { Publish(30, 4); MeterTable.maximum = 0.0f; }, Nothing, 3 },
        { "longer zone line", [] { ZoneName = "The Aetherochemical Research Facility"; }, Nothing, 3 },
        { "opacity", [] { opacity = 35; }, Nothing, 3 },
        { "Mode", [] { column_max = 9; }, Nothing, 3 },
        { "Mode back", [] { column_max = 3; }, Nothing, 3 },
        { "names hidden", [] { show_name = false; }, Nothing, 3 },
        { "names shown", [] { show_name = true; }, Nothing, 3 },
        { "colour changed", [] { ColorMap["PLD"] = ColorFromHex("10E0A0"); }, Nothing, 3 },
        { "new font size", [] { SetGlobalFontScale(1.5f); }, Nothing, 3 },
        { "font size back", [] { SetGlobalFontScale(1.0f); }, Nothing, 3 },
        { "atlas grows", Nothing, DrawLargeText, 3 },
        { "lines without anti-aliasing", [] { ImGui::GetStyle().AntiAliasedLines = false; }, Nothing, 3 },
        { "rounded frames", [] { ImGui::GetStyle().FrameRounding = 4.0f; }, Nothing, 3 },
        { "global alpha", [] { ImGui::GetStyle().Alpha = 0.5f; }, Nothing, 3 },
        { "thin window", Nothing, [] { ImGui::SetWindowSize(OverlayWindowTitle, ImVec2(90.0f, 400.0f)); }, 3 },
    };
}

void ResetModuleState()
{
    opacity = 100;
    show_name = true;
    column_max = 3;
    CopyPortTextIntoBuffer(DefaultPort);
    ZoneName = "Middle La Noscea";
    MeterTable = MeterTableData();
    AddDefaultColumns();
    ColorMap.clear();
    AddDefaultColors();
}

struct ScriptRun
{
    std::vector<std::string> frames;      // the draw data of each frame
    std::vector<const char*> step_names;  // the step each frame belongs to
    ImVec2                   atlas_before_growth, atlas_after_growth;
};

ScriptRun RunScript(bool caching)
{
    ImGuiContext* context = CreateHeadlessContext(1280.0f, 720.0f);
    ResetModuleState();
    SetRowCaching(caching);
    ScriptRun run;
    for (const Step& step : Script())
    {
        step.before();
        const bool growth = std::strcmp(step.name, "atlas grows") == 0;
        if (growth)
            run.atlas_before_growth = AtlasTextureSize();
        for (int frame = 0; frame < step.frames; ++frame)
        {
            ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
            ImGui::NewFrame();
            DrawOverlayFrame();
            step.in_frame();
            RenderHeadlessFrame();
            run.frames.push_back(FrameDrawBytes());
            run.step_names.push_back(step.name);
        }
        if (growth)
            run.atlas_after_growth = AtlasTextureSize();
    }
    DestroyHeadlessContext(context);
    return run;
}

// The offset of the first byte where the frames differ (the size when they are the same), so that
// a failure says where, not what megabytes of bytes are.
size_t FirstDifference(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < common && a[i] == b[i])
        ++i;
    return i == common && a.size() == b.size() ? a.size() : i;
}

class RowCacheRun : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetRowCaching(true);
        MeterTable = MeterTableData();
        ColorMap.clear();
        ZoneName.clear();
        column_max = 3;
    }
};

TEST_F(RowCacheRun, DrawsEveryFrameAsTheRowsDrawnAfresh)
{
    const ScriptRun afresh = RunScript(false);
    const ScriptRun cached = RunScript(true);
    const RowCache& cache = CurrentRowCache();

    ASSERT_EQ(cached.frames.size(), afresh.frames.size());
    for (size_t frame = 0; frame < afresh.frames.size(); ++frame)
    {
        SCOPED_TRACE(std::string("frame ") + std::to_string(frame) + ", step \"" + afresh.step_names[frame] + "\"");
        EXPECT_FALSE(afresh.frames[frame].empty());
        EXPECT_EQ(FirstDifference(cached.frames[frame], afresh.frames[frame]), afresh.frames[frame].size());
    }
    // The run exercised both paths: most steps end in replayed frames, and each change rebuilds.
    EXPECT_GE(cache.replays, 20u);
    EXPECT_GE(cache.rebuilds, 10u);
    if (AtlasGrowsWithGlyphs())
    {
        EXPECT_GT(cached.atlas_after_growth.x * cached.atlas_after_growth.y,
                  cached.atlas_before_growth.x * cached.atlas_before_growth.y);
    }
}
} // namespace
