// The rows' cache and the rows taken in place leave the frame unchanged: a scripted run of frames (moves, resizes,
// scrolls, new tables, row counts, settings toggled, a new font size, an atlas that grows) gives
// the same draw lists byte for byte as when the cache is dropped before every frame and each row
// is measured and drawn afresh; and the cache engages: an unchanged table is neither measured nor
// drawn again, and the next broadcast of the same combatants measures less than a new table.
#include "harness_compat/context_setup.h"
#include "harness_compat/draw_record.h"
#include "harness_compat/text_scale.h"
#include "settings/color_map.h"
#include "state/module_state.h"
#include "support/headless_context.h"
#include "support/library_calls.h"
#include "support/module_state_reset.h"
#include "table/meter_table.h"
#include "view/meter_table_draw.h"
#include "view/overlay_window.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<MeterRow> Rows(int count, int seed)
{
    static const char* const jobs[] = { "PLD", "WAR", "DRK", "WHM", "SCH", "AST",
                                        "MNK", "DRG", "NIN", "BRD", "BLM", "XYZ" };
    std::vector<MeterRow> rows;
    for (int k = 0; k < count; ++k)
    {
        MeterRow row(9, std::to_string(k * seed % 97));
        row[0] = jobs[(k + seed) % 12];
        row[1] =
            (k % 5 == 0 ? "\xea\xb9\x80 " : "Combatant ") + std::to_string(k + seed) + (k % 7 == 3 ? "##hidden" : "");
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

// The next broadcast of the same combatants: new values, the jobs and names as they were.
void NewValues(int seed)
{
    for (size_t k = 0; k < MeterTable.rows.size(); ++k)
    {
        MeterTable.rows[k][2] = std::to_string(4800 - 37 * static_cast<int>(k) - seed) + ".5";
        MeterTable.rows[k][4] = std::to_string(seed * static_cast<int>(k));
    }
    MeterTable.maximum = MeterTable.rows.empty() ? 0.0f : std::stof(MeterTable.rows[0][2]);
}

// One step of the run: what changes before its frames (in the frame, after the overlay is drawn,
// where the window is moved, sized or scrolled by its title), and how many frames it lasts.
struct Step
{
    const char* name;
    std::function<void()> before;
    std::function<void()> in_frame;
    int frames;
};

void Nothing() {}

void MoveAndSize(const ImVec2& pos, const ImVec2& size)
{
    ImGui::SetWindowPos(OverlayWindowTitle, pos);
    ImGui::SetWindowSize(OverlayWindowTitle, size);
}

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

void SetWidth(float width)
{
    ImGui::SetWindowSize(OverlayWindowTitle, ImVec2(width, 400.0f));
}

std::vector<Step> Script()
{
    std::vector<Step> steps = {
        { "first table", [] { Publish(24, 1); }, Nothing, 4 },
        { "moved", Nothing, [] { ImGui::SetWindowPos(OverlayWindowTitle, ImVec2(310.0f, 125.0f)); }, 3 },
        { "moved by a fraction", Nothing, [] { ImGui::SetWindowPos(OverlayWindowTitle, ImVec2(311.5f, 126.25f)); }, 3 },
        { "resized", Nothing, [] { ImGui::SetWindowSize(OverlayWindowTitle, ImVec2(340.0f, 260.0f)); }, 3 },
        { "scrolled", Nothing, [] { SetScroll(57.0f); }, 3 },
        { "scrolled back", Nothing, [] { SetScroll(0.0f); }, 3 },
        // Rows within x 512-1023 and y 256-511, then moved by whole pixels within them, then across 512.
        { "placed within powers of two", Nothing, [] { MoveAndSize(ImVec2(530.0f, 270.0f), ImVec2(340.0f, 200.0f)); },
          3 },
        { "moved by whole pixels", Nothing, [] { MoveAndSize(ImVec2(560.0f, 262.0f), ImVec2(340.0f, 200.0f)); }, 3 },
        { "moved across a power of two", Nothing, [] { MoveAndSize(ImVec2(490.0f, 262.0f), ImVec2(340.0f, 200.0f)); },
          3 },
        { "new table", [] { Publish(24, 2); }, Nothing, 3 },
        { "same table republished", [] { Publish(24, 2); }, Nothing, 3 },
        // New tables of the same combatants, which keep what the last table measured of them.
        { "new values, same combatants", [] { NewValues(7); }, Nothing, 3 },
        { "two pairs of combatants swap places",
          [] {
        std::swap(MeterTable.rows[2], MeterTable.rows[3]);
        std::swap(MeterTable.rows[9], MeterTable.rows[11]);
        NewValues(8);
         },
          Nothing, 3 },
        { "a combatant joins at the top",
          [] {
        MeterTable.rows.insert(MeterTable.rows.begin(), Rows(1, 40)[0]);
        NewValues(9);
         },
          Nothing, 3 },
        { "a combatant leaves",
          [] {
        MeterTable.rows.erase(MeterTable.rows.begin() + 5);
        NewValues(10);
         },
          Nothing, 3 },
        { "a job and a name changed",
          [] {
        MeterTable.rows[1][0] = "Whm";
        MeterTable.rows[6][1] = "Combatant 77";
        NewValues(11);
         },
          Nothing, 3 },
        // Texts of the same length, written into the strings the cache was built from.
        { "cells changed in place",
          [] {
        MeterTable.rows[3][0] = "WAR";
        MeterTable.rows[4][2] = "9999.99";
         },
          Nothing, 3 },
        { "five rows", [] { Publish(5, 3); }, Nothing, 3 }, { "no rows", [] { Publish(0, 3); }, Nothing, 3 },
        { "thirty rows, maximum 0",
          [] {
        Publish(30, 4);
        MeterTable.maximum = 0.0f;
         },
          Nothing, 3 },
        { "longer zone line", [] { ZoneName = "The Aetherochemical Research Facility"; }, Nothing, 3 },
        { "opacity, new values",
          [] {
        opacity = 35;
        NewValues(12);
         },
          Nothing, 3 },
        { "Mode, new values",
          [] {
        column_max = 9;
        NewValues(13);
         },
          Nothing, 3 },
        { "Mode back", [] { column_max = 3; }, Nothing, 3 }, { "names hidden", [] { show_name = false; }, Nothing, 3 },
        { "new values, names hidden", [] { NewValues(14); }, Nothing, 3 },
        { "names shown, new values",
          [] {
        show_name = true;
        NewValues(15);
         },
          Nothing, 3 },
        { "colour changed, new values",
          [] {
        ColorMap["MNK"] = ColorFromHex("10E0A0");
        NewValues(16);
         },
          Nothing, 3 },
        { "new font size, new values",
          [] {
        SetGlobalFontScale(1.5f);
        NewValues(17);
         },
          Nothing, 3 },
        { "font size back", [] { SetGlobalFontScale(1.0f); }, Nothing, 3 },
        { "atlas grows", Nothing, DrawLargeText, 3 },
        { "lines without anti-aliasing", [] { ImGui::GetStyle().AntiAliasedLines = false; }, Nothing, 3 },
        { "rounded frames", [] { ImGui::GetStyle().FrameRounding = 4.0f; }, Nothing, 3 },
        { "global alpha, new values",
          [] {
        ImGui::GetStyle().Alpha = 0.5f;
        NewValues(18);
         },
          Nothing, 3 },
        { "thin window", Nothing, [] { ImGui::SetWindowSize(OverlayWindowTitle, ImVec2(90.0f, 400.0f)); }, 3 },
        };
    // The width changing by a pixel or two a frame, narrower until the cells reach past the window's
    // clip rectangle and back: the cells whose place and clipping the width does not move are
    // taken in place, the others drawn.
    for (int width = 160; width >= 34; width -= 2)
        steps.push_back({ "narrower by two pixels", Nothing, [width] { SetWidth(static_cast<float>(width)); }, 1 });
    for (int width = 35; width <= 161; width += 1)
        steps.push_back({ "wider by a pixel", Nothing, [width] { SetWidth(static_cast<float>(width)); }, 1 });
    steps.push_back({ "names hidden, narrower", [] { show_name = false; }, [] { SetWidth(120.0f); }, 2 });
    return steps;
}

// The state at ModInit, in a zone.
void ResetModuleStateInAZone()
{
    ResetModuleState();
    ZoneName = "Middle La Noscea";
}

struct ScriptRun
{
    std::vector<std::string> frames;      // the draw data of each frame
    std::vector<const char*> step_names;  // the step each frame belongs to
    ImVec2 atlas_before_growth, atlas_after_growth;
};

// NewFrame, the overlay and what the step does in the frame, Render.
void ScriptFrame(const std::function<void()>& in_frame)
{
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    DrawOverlayFrame();
    in_frame();
    RenderHeadlessFrame();
}

// With `afresh`, the row cache is dropped before every frame, as ModUnInit drops it.
ScriptRun RunScript(bool afresh)
{
    ImGuiContext* context = CreateHeadlessContext(1280.0f, 720.0f);
    ResetModuleStateInAZone();
    ReleaseMeterTableCache();
    ScriptRun run;
    for (const Step& step : Script())
    {
        step.before();
        const bool growth = std::strcmp(step.name, "atlas grows") == 0;
        if (growth)
            run.atlas_before_growth = AtlasTextureSize();
        for (int frame = 0; frame < step.frames; ++frame)
        {
            if (afresh)
                ReleaseMeterTableCache();
            ScriptFrame(step.in_frame);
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
        ReleaseMeterTableCache();
        ResetModuleState();
    }
};

TEST_F(RowCacheRun, DrawsEveryFrameAsTheRowsDrawnAfresh)
{
    const ScriptRun afresh = RunScript(true);
    const ScriptRun cached = RunScript(false);

    ASSERT_EQ(cached.frames.size(), afresh.frames.size());
    for (size_t frame = 0; frame < afresh.frames.size(); ++frame)
    {
        SCOPED_TRACE(std::string("frame ") + std::to_string(frame) + ", step \"" + afresh.step_names[frame] + "\"");
        EXPECT_FALSE(afresh.frames[frame].empty());
        EXPECT_EQ(FirstDifference(cached.frames[frame], afresh.frames[frame]), afresh.frames[frame].size());
    }
    if (AtlasGrowsWithGlyphs())
    {
        EXPECT_GT(cached.atlas_after_growth.x * cached.atlas_after_growth.y,
                  cached.atlas_before_growth.x * cached.atlas_before_growth.y);
    }
}

// What a frame measured and reserved, and what it drew.
struct CountedFrame
{
    uint64_t measured, reserved;
    std::string frame;
};

CountedFrame CountFrame(bool afresh = false)
{
    if (afresh)
        ReleaseMeterTableCache();
    const LibraryCalls before = CountedLibraryCalls();
    ScriptFrame(Nothing);
    const LibraryCalls after = CountedLibraryCalls();
    return { after.text_measured - before.text_measured, after.space_reserved - before.space_reserved,
             FrameDrawBytes() };
}

// The frames of one table: the first measures and draws its rows in view, from the second on they
// are taken where the last frame left them in the draw list (one reservation); a broadcast of
// the same combatants measures less than rows drawn afresh do, also where ranks changed, and each
// picture is the one drawn afresh. A frame with the cache dropped measures again.
TEST_F(RowCacheRun, AnUnchangedTableIsNeitherMeasuredNorDrawnAgain)
{
    ImGuiContext* context = CreateHeadlessContext(1280.0f, 720.0f);
    ResetModuleStateInAZone();
    Publish(40, 5);
    ScriptFrame(Nothing);  // the window's first frame, with its own layout
    Publish(40, 1);

    const CountedFrame first = CountFrame();
    const CountedFrame second = CountFrame();
    const CountedFrame replayed = CountFrame();
    const CountedFrame again = CountFrame();
    const CountedFrame afresh = CountFrame(true);
    EXPECT_GT(first.measured, second.measured);
    EXPECT_EQ(afresh.measured, first.measured);
    EXPECT_EQ(replayed.measured, second.measured);
    EXPECT_EQ(first.reserved, afresh.reserved);
    for (const CountedFrame* frame : { &second, &replayed, &again })
        EXPECT_EQ(frame->reserved, first.reserved + 1);
    for (const CountedFrame* frame : { &first, &second, &replayed, &again })
        EXPECT_EQ(FirstDifference(frame->frame, afresh.frame), afresh.frame.size());

    const std::vector<std::function<void()>> broadcasts = {
        [] { NewValues(20); },
        [] {
        std::swap(MeterTable.rows[2], MeterTable.rows[3]);
        std::swap(MeterTable.rows[9], MeterTable.rows[11]);
        NewValues(21);
        },
        [] {
        MeterTable.rows.insert(MeterTable.rows.begin(), Rows(1, 40)[0]);
        NewValues(22);
    },
                                             [] {
        MeterTable.rows.erase(MeterTable.rows.begin() + 5);
        NewValues(23);
    },
        };
    for (size_t i = 0; i < broadcasts.size(); ++i)
    {
        SCOPED_TRACE("broadcast " + std::to_string(i));
        // Each after frames of the table before, whose extent the window's layout takes.
        const MeterTableData before = MeterTable;
        CountFrame(true);
        CountFrame(true);
        broadcasts[i]();
        const CountedFrame next_afresh = CountFrame(true);
        MeterTable = before;
        CountFrame();
        CountFrame();
        broadcasts[i]();
        const CountedFrame next = CountFrame();
        EXPECT_LT(next.measured, next_afresh.measured);
        EXPECT_EQ(FirstDifference(next.frame, next_afresh.frame), next_afresh.frame.size());
    }
    DestroyHeadlessContext(context);
}
// A frame whose width changes draws the rows again but takes in place, one reservation each, the
// cells the width neither moves nor clips otherwise (here the jobs and names of the rows in view);
// the picture is the one drawn afresh.
TEST_F(RowCacheRun, AWidthChangeKeepsTheCellsItDoesNotMove)
{
    ImGuiContext* context = CreateHeadlessContext(1280.0f, 720.0f);
    ResetModuleStateInAZone();
    Publish(24, 1);
    ScriptFrame([] { SetWidth(300.0f); });
    CountFrame();
    CountFrame();
    ScriptFrame([] { SetWidth(302.0f); });
    const CountedFrame widened = CountFrame();
    ScriptFrame([] { SetWidth(300.0f); });
    ScriptFrame([] { SetWidth(302.0f); });
    const CountedFrame afresh = CountFrame(true);
    EXPECT_GE(widened.reserved, afresh.reserved + 2 * 15);
    EXPECT_EQ(FirstDifference(widened.frame, afresh.frame), afresh.frame.size());
    DestroyHeadlessContext(context);
}

// The overlay's draw list of the last frame, its storage cleared as a host that reuses it for
// something of its own between frames would leave it.
void ClearOverlayDrawList()
{
    ImDrawList* list = ImGui::FindWindowByName(OverlayWindowTitle)->DrawList;
    std::memset(static_cast<void*>(list->VtxBuffer.Data), 0, sizeof(ImDrawVert) * list->VtxBuffer.Size);
    std::memset(static_cast<void*>(list->IdxBuffer.Data), 0, sizeof(ImDrawIdx) * list->IdxBuffer.Size);
}

// Rows taken where the last frame left them are the rows drawn afresh only while nobody rewrote
// them: after a host cleared the draw list's storage between frames, the next frame draws its rows
// again.
TEST_F(RowCacheRun, RowsRewrittenBetweenFramesAreDrawnAgain)
{
    ImGuiContext* context = CreateHeadlessContext(1280.0f, 720.0f);
    ResetModuleStateInAZone();
    Publish(24, 1);
    ScriptFrame(Nothing);
    const CountedFrame afresh = CountFrame(true);
    CountFrame();
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ClearOverlayDrawList();
        const CountedFrame next = CountFrame();
        EXPECT_EQ(next.reserved, afresh.reserved);
        EXPECT_EQ(FirstDifference(next.frame, afresh.frame), afresh.frame.size());
    }
    DestroyHeadlessContext(context);
}
}  // namespace
