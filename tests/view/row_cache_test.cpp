// The rows' cache and replay leave the frame unchanged: a scripted run of frames (moves, resizes,
// scrolls, new tables, row counts, settings toggled, a new font size, an atlas that grows) gives
// the same draw lists byte for byte with caching as when every row is drawn afresh. A cell text
// drawn from its shadow's quads equals the text drawn by a text call of its own.
#include "harness_compat/draw_record.h"
#include "imgui_compat/fonts.h"
#include "harness_compat/context_setup.h"
#include "harness_compat/text_scale.h"
#include "state/module_state.h"
#include "settings/color_map.h"
#include "support/headless_context.h"
#include "support/module_state_reset.h"
#include "view/cell_text.h"
#include "table/meter_table.h"
#include "view/overlay_window.h"
#include "view/row_cache.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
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
    const char*           name;
    std::function<void()> before;
    std::function<void()> in_frame;
    int                   frames;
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

std::vector<Step> Script()
{
    return {
        { "first table", [] { Publish(24, 1); }, Nothing, 4 },
        { "moved", Nothing, [] { ImGui::SetWindowPos(OverlayWindowTitle, ImVec2(310.0f, 125.0f)); }, 3 },
        { "moved by a fraction", Nothing, [] { ImGui::SetWindowPos(OverlayWindowTitle, ImVec2(311.5f, 126.25f)); }, 3 },
        { "resized", Nothing, [] { ImGui::SetWindowSize(OverlayWindowTitle, ImVec2(340.0f, 260.0f)); }, 3 },
        { "scrolled", Nothing, [] { SetScroll(57.0f); }, 3 },
        { "scrolled back", Nothing, [] { SetScroll(0.0f); }, 3 },
        // Rows within x 512-1023 and y 256-511, then moved by whole pixels within them, then across 512.
        { "placed within powers of two", Nothing, [] { MoveAndSize(ImVec2(530.0f, 270.0f), ImVec2(340.0f, 200.0f)); }, 3 },
        { "moved by whole pixels", Nothing, [] { MoveAndSize(ImVec2(560.0f, 262.0f), ImVec2(340.0f, 200.0f)); }, 3 },
        { "moved across a power of two", Nothing, [] { MoveAndSize(ImVec2(490.0f, 262.0f), ImVec2(340.0f, 200.0f)); }, 3 },
        { "new table", [] { Publish(24, 2); }, Nothing, 3 },
        { "same table republished", [] { Publish(24, 2); }, Nothing, 3 },
        // New tables of the same combatants, which keep what the last table measured of them.
        { "new values, same combatants", [] { NewValues(7); }, Nothing, 3 },
        { "two pairs of combatants swap places", [] {
              std::swap(MeterTable.rows[2], MeterTable.rows[3]);
              std::swap(MeterTable.rows[9], MeterTable.rows[11]);
              NewValues(8);
          }, Nothing, 3 },
        { "a combatant joins at the top", [] { MeterTable.rows.insert(MeterTable.rows.begin(), Rows(1, 40)[0]); NewValues(9); }, Nothing, 3 },
        { "a combatant leaves", [] { MeterTable.rows.erase(MeterTable.rows.begin() + 5); NewValues(10); }, Nothing, 3 },
        { "a job and a name changed", [] { MeterTable.rows[1][0] = "Whm"; MeterTable.rows[6][1] = "Combatant 77"; NewValues(11); }, Nothing, 3 },
        // Texts of the same length, written into the strings the cache was built from.
        { "cells changed in place", [] { MeterTable.rows[3][0] = "WAR"; MeterTable.rows[4][2] = "9999.99"; }, Nothing, 3 },
        { "five rows", [] { Publish(5, 3); }, Nothing, 3 },
        { "no rows", [] { Publish(0, 3); }, Nothing, 3 },
        { "thirty rows, maximum 0", [] { Publish(30, 4); MeterTable.maximum = 0.0f; }, Nothing, 3 },
        { "longer zone line", [] { ZoneName = "The Aetherochemical Research Facility"; }, Nothing, 3 },
        { "opacity, new values", [] { opacity = 35; NewValues(12); }, Nothing, 3 },
        { "Mode, new values", [] { column_max = 9; NewValues(13); }, Nothing, 3 },
        { "Mode back", [] { column_max = 3; }, Nothing, 3 },
        { "names hidden", [] { show_name = false; }, Nothing, 3 },
        { "new values, names hidden", [] { NewValues(14); }, Nothing, 3 },
        { "names shown, new values", [] { show_name = true; NewValues(15); }, Nothing, 3 },
        { "colour changed, new values", [] { ColorMap["MNK"] = ColorFromHex("10E0A0"); NewValues(16); }, Nothing, 3 },
        { "new font size, new values", [] { SetGlobalFontScale(1.5f); NewValues(17); }, Nothing, 3 },
        { "font size back", [] { SetGlobalFontScale(1.0f); }, Nothing, 3 },
        { "atlas grows", Nothing, DrawLargeText, 3 },
        { "lines without anti-aliasing", [] { ImGui::GetStyle().AntiAliasedLines = false; }, Nothing, 3 },
        { "rounded frames", [] { ImGui::GetStyle().FrameRounding = 4.0f; }, Nothing, 3 },
        { "global alpha, new values", [] { ImGui::GetStyle().Alpha = 0.5f; NewValues(18); }, Nothing, 3 },
        { "thin window", Nothing, [] { ImGui::SetWindowSize(OverlayWindowTitle, ImVec2(90.0f, 400.0f)); }, 3 },
    };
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
    std::vector<uint64_t>    moved_replays;  // the row cache's counts after each frame
    std::vector<uint64_t>    carried_cells;
    ImVec2                   atlas_before_growth, atlas_after_growth;
};

ScriptRun RunScript(bool caching)
{
    ImGuiContext* context = CreateHeadlessContext(1280.0f, 720.0f);
    ResetModuleStateInAZone();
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
            run.moved_replays.push_back(CurrentRowCache().moved_replays);
            run.carried_cells.push_back(CurrentRowCache().carried_cells);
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
        ResetModuleState();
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
    // A move by whole pixels within powers of two replays the rows moved; one across 512 draws them.
    // A move shows from the frame after the one that made it.
    const auto count_in = [&](const std::vector<uint64_t>& counts, const char* name) {
        uint64_t before = 0, last = 0;
        bool seen = false;
        for (size_t frame = 0; frame < cached.frames.size(); ++frame)
        {
            if (std::strcmp(cached.step_names[frame], name) != 0)
                continue;
            if (!seen)
                before = frame > 0 ? counts[frame - 1] : 0;
            seen = true;
            last = counts[frame];
        }
        EXPECT_TRUE(seen) << name;
        return last - before;
    };
    EXPECT_GE(count_in(cached.moved_replays, "moved by whole pixels"), 2u);
    EXPECT_LE(count_in(cached.moved_replays, "moved across a power of two"), 1u);  // its first frame is still in place
    // New values for the same combatants keep the jobs and names measured (two cells for each of
    // the six rows in view), also where rows moved by a place or two.
    for (const char* step : { "new values, same combatants", "two pairs of combatants swap places", "a combatant joins at the top",
                              "new values, names hidden" })
        EXPECT_GE(count_in(cached.carried_cells, step), 10u) << step;
    if (AtlasGrowsWithGlyphs())
    {
        EXPECT_GT(cached.atlas_after_growth.x * cached.atlas_after_growth.y,
                  cached.atlas_before_growth.x * cached.atlas_before_growth.y);
    }
}

// One cell text in a window of its own: the window's place and size, the cell's screen corner,
// size and alignment, and whether the text must (1), must not (0) or may (-1) be drawn from its
// shadow's quads. Positions are chosen against the powers of two where the spacing of floats doubles.
struct ShadowCase
{
    const char* name;
    std::string text;
    ImVec4      window;  // x, y, width, height
    float       x, y, width, height, align_x;
    int         copies;
    bool        true_type = false;     // DejaVu Sans with the Korean font merged, glyphs at fractional offsets
    ImU32       shadow = 0, color = 0;  // 0: the module's own colours
    bool        near_index_limit = false;
    bool        atlas_grows = false;   // large new text drawn first: from 1.92 the atlas grows in the frame
};

void PrintTo(const ShadowCase& cell, std::ostream* out)
{
    *out << cell.name;
}

struct ShadowRun
{
    std::string frame;
    uint64_t    copies;
    ImVec2      atlas_before, atlas_after;
};

ShadowRun DrawShadowCase(const ShadowCase& cell, bool copies)
{
    ImGuiContext* context = HostCreateImGuiContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.IniFilename = nullptr;
    if (cell.true_type)
    {
        AddFontFileToAtlas(io.Fonts, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 15.0f, false, nullptr);
        AddFontFileToAtlas(io.Fonts, "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf", 15.0f, true, KoreanGlyphRanges(io.Fonts));
    }
    HostBuildFontAtlas();
    SetShadowCopies(copies);
    ShadowRun run{};
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(cell.window.x, cell.window.y));
    ImGui::SetNextWindowSize(ImVec2(cell.window.z, cell.window.w));
    ImGui::Begin("cell", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar);
    if (cell.atlas_grows)
    {
        run.atlas_before = AtlasTextureSize();
        HostBeginTextScale(5.0f);
        ImGui::TextUnformatted("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
    }
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    // Quads up to 100 vertices short of the last 16-bit index: fewer than the text call reserves.
    if (cell.near_index_limit)
        for (unsigned int i = draw_list->_VtxCurrentIdx; i + 4 <= (1u << 16) - 100; i += 4)
            draw_list->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), IM_COL32(255, 0, 0, 255));
    CellTextColors colors = CurrentCellTextColors();
    if (cell.shadow != 0 || cell.color != 0)
        colors = { cell.shadow, cell.color };
    const uint64_t copies_before = ShadowCopiesMade();
    DrawShadowedCellText(ImVec2(cell.x, cell.y), cell.width, cell.height, cell.text.data(), cell.text.data() + cell.text.size(),
                         ImVec2(cell.align_x, 0.5f), colors);
    run.copies = ShadowCopiesMade() - copies_before;
    if (cell.atlas_grows)
    {
        HostEndTextScale();
        run.atlas_after = AtlasTextureSize();
    }
    ImGui::End();
    RenderHeadlessFrame();
    run.frame = FrameDrawBytes();
    SetShadowCopies(true);
    DestroyHeadlessContext(context);
    return run;
}

class ShadowCopyTest : public ::testing::TestWithParam<ShadowCase>
{
};

TEST_P(ShadowCopyTest, DrawsTheTextAsItsOwnTextCall)
{
    const ShadowCase& cell = GetParam();
    const ShadowRun own_call = DrawShadowCase(cell, false);
    const ShadowRun copied = DrawShadowCase(cell, true);

    EXPECT_EQ(own_call.copies, 0u);
    EXPECT_EQ(FirstDifference(copied.frame, own_call.frame), own_call.frame.size());
    if (cell.copies >= 0)
    {
        EXPECT_EQ(copied.copies, static_cast<uint64_t>(cell.copies));
    }
    if (cell.atlas_grows && AtlasGrowsWithGlyphs())
    {
        EXPECT_GT(copied.atlas_after.x * copied.atlas_after.y, copied.atlas_before.x * copied.atlas_before.y);
    }
}

const ImVec4 Window300(300.0f, 300.0f, 400.0f, 200.0f);     // x from 300 to 700, across 512
const ImVec4 Window200(200.0f, 300.0f, 400.0f, 200.0f);     // across 256
const ImVec4 Window900(900.0f, 300.0f, 300.0f, 200.0f);     // across 1024
const ImVec4 NarrowWindow(300.0f, 300.0f, 200.0f, 100.0f);  // x to 500, y to 400
const std::string Korean = "\xEC\x95\x84\xEB\xA6\xAC\xEC\x8A\xA4 Alice";

INSTANTIATE_TEST_SUITE_P(Cells, ShadowCopyTest, ::testing::Values(
    ShadowCase{ "MiddleOfABinade", "Combatant 12", Window300, 320, 320, 150, 20, 0.0f, 1 },
    ShadowCase{ "RightAlignedInTheBinade", "4556.25", Window300, 380, 330, 120, 20, 1.0f, 1 },
    ShadowCase{ "FractionalPosition", "4556.25", Window300, 330.5f, 330.25f, 97.3f, 20, 1.0f, 1 },
    ShadowCase{ "CutByItsBox", "A name too long", Window300, 330, 330, 60, 20, 0.0f, 1 },
    ShadowCase{ "LowerThanTheText", "PLD", Window300, 330, 330, 30, 6, 0.5f, 1 },
    ShadowCase{ "TwoLines", "two\nlines", Window300, 330, 330, 100, 20, 0.0f, 1 },
    ShadowCase{ "Blanks", "   ", Window300, 330, 330, 100, 20, 0.0f, 1 },
    // Whole and half pixels with the default font add up without rounding, powers of two or not.
    ShadowCase{ "HalfPixelJustBelow256", "Combatant 12", Window200, 255.5f, 330, 150, 20, 0.0f, -1 },
    ShadowCase{ "At510", "Combatant 12", Window300, 510, 330, 150, 20, 0.0f, -1 },
    ShadowCase{ "At1023", "Combatant 12", Window900, 1023, 330, 150, 20, 0.0f, -1 },
    ShadowCase{ "At1024", "Combatant 12", Window900, 1024, 330, 150, 20, 0.0f, -1 },
    ShadowCase{ "Past1024", "Combatant 12", Window900, 1040, 330, 150, 20, 0.0f, 1 },
    ShadowCase{ "OffTheGridInABinade", "Combatant 12", Window300, 330.3f, 330.7f, 150.1f, 20, 0.0f, 1 },
    ShadowCase{ "OffTheGridJustBelow256", "Combatant 12", Window200, 255.3f, 330, 150, 20, 0.0f, 0 },
    ShadowCase{ "CrossesTheWindowsRightClip", "Combatant far too wide", NarrowWindow, 436, 330, 150, 20, 0.0f, 0 },
    ShadowCase{ "CrossesTheWindowsBottomClip", "Combatant 12", NarrowWindow, 320, 396, 150, 20, 0.0f, 0 },
    ShadowCase{ "Empty", "", Window300, 330, 330, 100, 20, 0.0f, 0 },
    ShadowCase{ "OnlyAnIdentifier", "##hidden", Window300, 330, 330, 100, 20, 0.0f, 0 },
    ShadowCase{ "TransparentText", "PLD", Window300, 330, 330, 30, 20, 0.5f, 0, false, IM_COL32(0, 0, 0, 255), IM_COL32(255, 255, 255, 0) },
    ShadowCase{ "TransparentShadow", "PLD", Window300, 330, 330, 30, 20, 0.5f, 0, false, IM_COL32(0, 0, 0, 0), IM_COL32(255, 255, 255, 255) },
    ShadowCase{ "WhiteShadowTintedText", "PLD", Window300, 330, 330, 30, 20, 0.5f, -1, false, IM_COL32(255, 255, 255, 255), IM_COL32(255, 200, 0, 255) },
    ShadowCase{ "NearThe16BitIndexLimit", "A                                   B", Window300, 320, 320, 150, 20, 0.0f, -1, false, 0, 0, true },
    ShadowCase{ "TrueTypeMiddleOfABinade", "Combatant 12", Window300, 320, 320, 150, 20, 0.0f, 1, true },
    ShadowCase{ "TrueTypeKorean", Korean, Window300, 320, 330, 150, 20, 0.0f, 1, true },
    ShadowCase{ "TrueTypeCutByItsBox", "A name too long", Window300, 330.5f, 330.5f, 60, 20, 0.0f, 1, true },
    ShadowCase{ "TrueTypeAt511", "Combatant 12", Window300, 511.5f, 330, 150, 20, 0.0f, 0, true },
    ShadowCase{ "TrueTypeJustBelow256", "Combatant 12", Window200, 250.3f, 330, 150, 20, 0.0f, 0, true },
    ShadowCase{ "TrueTypeCrossesTheWindowsRightClip", "Combatant far too wide", NarrowWindow, 436, 330, 150, 20, 0.0f, 0, true },
    ShadowCase{ "TrueTypeJustBelow512Vertically", "Combatant 12", ImVec4(300.0f, 450.0f, 300.0f, 200.0f), 320, 500.5f, 150, 20, 0.0f, 0, true },
    ShadowCase{ "AtlasGrowsFirst", "Large new text", Window300, 320, 320, 300, 100, 0.0f, -1, false, 0, 0, false, true }),
    [](const ::testing::TestParamInfo<ShadowCase>& info) { return std::string(info.param.name); });
} // namespace
