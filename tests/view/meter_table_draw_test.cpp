// DrawMeterTable inside the 300-pixel overlay window: the width allocation, the header, and the
// bar rows with their colours and cell texts, read back from the window's draw list.
#include "overlay_fixture.h"

#include "harness_compat/context_internals.h"
#include "settings/color_map.h"
#include "state/module_state.h"
#include "support/headless_context.h"
#include "view/overlay_window.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace
{
// Margin (ItemInnerSpacing.x) 4: available = 300 - 8.
constexpr float Available = 292.0f;

class MeterTableDrawTest : public OverlayFrameTest
{
protected:
    void SetUp() override
    {
        OverlayFrameTest::SetUp();
        ColorMap["PLD"] = ColorFromHex("FF0000");
        ColorMap["WAR"] = ColorFromHex("00FF00");
        ColorMap["Bob"] = ColorFromHex("0000FF");
        MeterTable.rows = { Row("PLD", "Alice", "1000"), Row("WAR", "Bob", "250"), Row("XYZ", "Carol", "500") };
        MeterTable.maximum = 1000.0f;
    }

    // The single filled bar of that colour; its left edge is the row frame's.
    HostRect Bar(ImU32 color) const
    {
        const std::vector<HostRect> bars = FilledRects(color);
        EXPECT_EQ(bars.size(), 1u);
        return bars.empty() ? HostRect() : bars.front();
    }

    // Bounding box of the border-coloured outline segments within the bar's rows.
    HostRect FrameAround(const HostRect& bar) const
    {
        HostRect box;
        box.min = ImVec2(1e9f, 1e9f);
        box.max = ImVec2(-1e9f, -1e9f);
        for (const HostRect& rect : FilledRects(ImGui::GetColorU32(ImGuiCol_Border)))
        {
            if (rect.min.y < bar.min.y - 0.1f || rect.max.y > bar.max.y + 0.1f || rect.min.x < bar.min.x - 0.1f)
                continue;
            box.min = ImVec2(std::min(box.min.x, rect.min.x), std::min(box.min.y, rect.min.y));
            box.max = ImVec2(std::max(box.max.x, rect.max.x), std::max(box.max.y, rect.max.y));
        }
        return box;
    }
};

const ImU32 Red = IM_COL32(255, 0, 0, 255), Blue = IM_COL32(0, 0, 255, 255), Black = IM_COL32(0, 0, 0, 255);

TEST_F(MeterTableDrawTest, StretchWidthAndColumnOffsetsFollowColumnMax)
{
    struct Case
    {
        int32_t column_max;
        int32_t name_width;
        std::vector<float> offsets;
    };
    const Case cases[] = {
        { 3, 212, { 0, 30, 242, 292, 292, 292, 292, 292, 292 } },
        { 9, -38, { 0, 30, -8, 42, 82, 132, 172, 212, 252 } },
        { 1, 0, { 0, 30, 30, 30, 30, 30, 30, 30, 30 } },
        { 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.column_max);
        MeterTable.columns[1].width = 0;
        column_max = c.column_max;
        Frame();
        Frame();  // the column set exists from the first frame on
        EXPECT_EQ(MeterTable.columns[1].width, c.name_width);
        std::vector<float> offsets = HostWindowColumnOffsets(OverlayWindowTitle);
        ASSERT_EQ(offsets.size(), 10u);
        offsets.pop_back();  // the right edge of the last column is the library's
        for (size_t i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR(offsets[i], c.offsets[i], 0.01f) << "column " << i;
    }
}

TEST_F(MeterTableDrawTest, HeaderShowsTitlesAsFormatsAndTheNameButton)
{
    column_max = 9;
    Frame();
    EXPECT_TRUE(Drew("D%"));
    EXPECT_FALSE(Drew("D%%"));
    EXPECT_TRUE(Drew("Death"));
    column_max = 3;
    Frame();
    EXPECT_TRUE(Drew("Job"));
    EXPECT_TRUE(Drew("Name"));
    EXPECT_TRUE(Drew("DPS"));
    EXPECT_FALSE(Drew("Damage"));
}

TEST_F(MeterTableDrawTest, BarsScaleByTheMaximumAndSpanTheFullWidth)
{
    Frame();
    const float left = WindowPos().x + 4.0f;

    const HostRect top = Bar(Red);
    EXPECT_EQ(top.min.x, left);
    EXPECT_EQ(top.max.x - top.min.x, Available);
    EXPECT_EQ(top.max.y - top.min.y, 20.0f);
    const HostRect frame = FrameAround(top);
    // Outlines are one-pixel segments inside the rectangle (the library's 0.49 inset at the far edge).
    EXPECT_NEAR(frame.min.x, top.min.x, 0.02f);
    EXPECT_NEAR(frame.max.x, top.max.x, 0.02f);
    EXPECT_NEAR(frame.min.y, top.min.y, 0.02f);
    EXPECT_NEAR(frame.max.y, top.max.y, 0.02f);

    const HostRect bob = Bar(Blue);  // the name's colour wins over the job's green
    EXPECT_TRUE(FilledRects(IM_COL32(0, 255, 0, 255)).empty());
    EXPECT_EQ(bob.min.x, left);
    EXPECT_FLOAT_EQ(bob.max.x - bob.min.x, Available * 0.25f);
    EXPECT_EQ(bob.min.y, top.min.y + 20.0f);

    const HostRect carol = Bar(Black);  // no entry for its job or name
    EXPECT_FLOAT_EQ(carol.max.x - carol.min.x, Available * 0.5f);
    EXPECT_EQ(carol.min.y, top.min.y + 40.0f);

    // The frames and bars span the whole width whatever the number of columns shown.
    column_max = 1;
    Frame();
    EXPECT_EQ(Bar(Red).max.x - Bar(Red).min.x, Available);
}

TEST_F(MeterTableDrawTest, BarAlphaIsTheOpacityAndTheMapAlphaIsIgnored)
{
    ColorMap["PLD"].w = 0.1f;
    opacity = 40;
    Frame();
    EXPECT_EQ(FilledRects(Packed(1, 0, 0, 0.4f)).size(), 1u);
}

TEST_F(MeterTableDrawTest, MaximumZeroIsDrawnAndStoredAsOne)
{
    MeterTable.rows = { Row("PLD", "Alice", "0.5"), Row("XYZ", "Carol", "no number") };
    MeterTable.maximum = 0.0f;
    Frame();
    EXPECT_EQ(MeterTable.maximum, 1.0f);
    EXPECT_FLOAT_EQ(Bar(Red).max.x - Bar(Red).min.x, Available * 0.5f);
    EXPECT_EQ(Bar(Black).max.x - Bar(Black).min.x, 0.0f);
}

TEST_F(MeterTableDrawTest, NoRowsLeavesTheMaximumAlone)
{
    MeterTable.rows.clear();
    MeterTable.maximum = 0.0f;
    Frame();
    EXPECT_EQ(MeterTable.maximum, 0.0f);
    EXPECT_TRUE(Drew("Job"));
}

TEST_F(MeterTableDrawTest, CellsAreShadowedAndCutAtDoubleHash)
{
    MeterTable.rows = { Row("PLD", "Ali##zq", "1000") };
    Frame();
    const std::vector<ImVec4> names = HostFindText(OverlayWindowTitle, "Ali");
    ASSERT_EQ(names.size(), 2u);  // the shadow, then the text one pixel up and left
    EXPECT_EQ(names[0].x, names[1].x + 1.0f);
    EXPECT_EQ(names[0].y, names[1].y + 1.0f);
    EXPECT_FALSE(Drew("Ali#"));
    EXPECT_FALSE(Drew("zq"));
    // Left-aligned in the Name column (window x + margin + 30), right-aligned DPS ends at 292.
    EXPECT_NEAR(names[1].x, WindowPos().x + 4.0f + 30.0f, 1.0f);  // plus the glyph's own bearing
    const std::vector<ImVec4> dps = HostFindText(OverlayWindowTitle, "1000");
    ASSERT_EQ(dps.size(), 2u);
    EXPECT_LE(dps[1].z, WindowPos().x + 4.0f + 292.0f);
    EXPECT_GT(dps[1].z, WindowPos().x + 4.0f + 292.0f - 2.0f);
}

TEST_F(MeterTableDrawTest, HiddenNamesKeepTheColumnAndTheButton)
{
    show_name = false;
    Frame();
    EXPECT_FALSE(Drew("Alice"));
    EXPECT_TRUE(Drew("Name"));
    EXPECT_EQ(MeterTable.columns[1].width, 212);
    const std::vector<ImVec4> dps = HostFindText(OverlayWindowTitle, "1000");
    ASSERT_FALSE(dps.empty());
    EXPECT_GT(dps[0].x, WindowPos().x + 4.0f + 242.0f);
}

TEST_F(MeterTableDrawTest, NegativeNameWidthClipsNamesAndShiftsLaterColumns)
{
    column_max = 9;
    Frame();
    EXPECT_FALSE(Drew("Alice"));
    // DPS, right-aligned in its 50 pixels from 30 - 38 = -8, ends at window x + 4 + 42.
    const std::vector<ImVec4> dps = HostFindText(OverlayWindowTitle, "1000");
    ASSERT_FALSE(dps.empty());
    EXPECT_LE(dps.back().z, WindowPos().x + 4.0f + 42.0f);
}

TEST_F(MeterTableDrawTest, RowsScrollWithTheWindowAndHiddenOnesDrawNothing)
{
    MeterTable.rows.assign(40, Row("PLD", "Alice", "1000"));
    Frame();
    Frame();  // the content size is taken from the previous frame
    const std::vector<HostRect> bars = FilledRects(Red);
    ASSERT_GT(bars.size(), 10u);
    EXPECT_LT(bars.size(), 40u);  // the window is 500 high: rows below its bottom edge are skipped
    const float first_top = bars.front().min.y;

    ImGuiWindow* window = ImGui::FindWindowByName(OverlayWindowTitle);
    EXPECT_GE(window->DC.CursorMaxPos.y, first_top + 40 * 20.0f);  // all rows count to the contents
    window->Scroll.y = 100.0f;
    Frame();
    const std::vector<HostRect> scrolled = FilledRects(Red);
    ASSERT_FALSE(scrolled.empty());
    // The first row now starts 100 pixels higher, above the window's clip, so it is skipped:
    // the first drawn row is the one whose top is still inside.
    const float clip_top = HostWindowContentClip(window).y;
    EXPECT_GE(scrolled.front().max.y, clip_top);
    EXPECT_EQ(std::fmod(scrolled.front().min.y - (first_top - 100.0f), 20.0f), 0.0f);
}

// Where the rows leave the window's cursor and how far they reach, from the cursor's origin, its
// scrolling, and the bottom of the last bar drawn, from the window's top.
struct RowsExtent
{
    float max_y, cursor_y, scroll, scroll_max, last_bar_bottom;
};

// Rows out of view advance the cursor in one step: with 2,400 rows the window reaches as far as
// with 100 rows and 2,300 more of 20 pixels and scrolls as far, wherever it is scrolled, and the
// last row, scrolled to, lies where it does with 100.
TEST_F(MeterTableDrawTest, RowsOutOfViewExtendTheWindowAsRowsInViewDo)
{
    Frame();
    ImGuiWindow* window = ImGui::FindWindowByName(OverlayWindowTitle);
    ASSERT_NE(window, nullptr);
    const auto extent = [&](size_t rows, float scroll) {
        MeterTable.rows.assign(rows, Row("PLD", "Alice", "1000"));
        RowsExtent e{};
        for (int frame = 0; frame < 3; ++frame)  // the content size is taken from the previous frame
        {
            window->Scroll.y = scroll;  // held within the contents when the window begins
            ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
            ImGui::NewFrame();
            DrawOverlayFrame();
            const float origin = window->Pos.y - window->Scroll.y;
            e.max_y = window->DC.CursorMaxPos.y - origin;
            e.cursor_y = window->DC.CursorPos.y - origin;
            ImGui::Begin(OverlayWindowTitle);
            e.scroll = ImGui::GetScrollY();
            e.scroll_max = ImGui::GetScrollMaxY();
            ImGui::End();
            RenderHeadlessFrame();
        }
        const std::vector<HostRect> bars = FilledRects(Red);
        e.last_bar_bottom = bars.empty() ? 0.0f : bars.back().max.y - WindowPos().y;
        return e;
    };
    const float more = 20.0f * 2300.0f;
    for (float scroll : { 0.0f, 1000.0f })
    {
        SCOPED_TRACE("scrolled to " + std::to_string(scroll));
        const RowsExtent hundred = extent(100, scroll), crowd = extent(2400, scroll);
        EXPECT_EQ(crowd.max_y, hundred.max_y + more);
        EXPECT_EQ(crowd.cursor_y, hundred.cursor_y + more);
        EXPECT_EQ(crowd.scroll_max, hundred.scroll_max + more);
        EXPECT_EQ(crowd.scroll, scroll);
        EXPECT_EQ(hundred.scroll, scroll);
    }
    // Scrolled to the bottom.
    const RowsExtent hundred = extent(100, extent(100, 0.0f).scroll_max);
    const RowsExtent crowd = extent(2400, extent(2400, 0.0f).scroll_max);
    EXPECT_EQ(crowd.max_y, hundred.max_y + more);
    EXPECT_EQ(crowd.scroll, hundred.scroll + more);
    EXPECT_EQ(crowd.last_bar_bottom, hundred.last_bar_bottom);
    EXPECT_GT(crowd.last_bar_bottom, 0.0f);
}

TEST_F(MeterTableDrawTest, ColumnMaxOutsideItsRangeIsHeldInside)
{
    for (int32_t value : { -5, 12 })
    {
        column_max = value;
        Frame();
        EXPECT_TRUE(Drew("Job") == (value > 0));
    }
}
}  // namespace
