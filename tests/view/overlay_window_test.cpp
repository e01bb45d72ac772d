// The overlay window and its Preferences panel: in-process frames for the zone line, the kept
// window state and the failure handling; the real module through the test host for clicks,
// the slider and the port field fed through input events.
#include "overlay_fixture.h"

#include "host/host_input.h"
#include "imgui_compat/host_inspect.h"
#include "module/module_state.h"
#include "settings/color_map.h"
#include "support/headless_context.h"
#include "support/host_process.h"
#include "view/overlay_window.h"

#include <imgui_internal.h>

#include <sstream>

namespace
{
const ImU32 OpaqueBackground = IM_COL32(51, 51, 51, 255);

TEST_F(OverlayFrameTest, WindowOpensAt300By500AndKeepsWhatTheContextStores)
{
    Frame();
    const HostWindowState first = HostFindWindowState(OverlayWindowTitle);
    ASSERT_TRUE(first.found);
    EXPECT_EQ(first.size.x, 300.0f);
    EXPECT_EQ(first.size.y, 500.0f);

    ImGui::SetWindowPos(OverlayWindowTitle, ImVec2(200.0f, 100.0f));
    ImGui::SetWindowSize(OverlayWindowTitle, ImVec2(420.0f, 260.0f));
    Frame();
    Frame();
    const HostWindowState later = HostFindWindowState(OverlayWindowTitle);
    EXPECT_EQ(later.pos.x, 200.0f);
    EXPECT_EQ(later.pos.y, 100.0f);
    EXPECT_EQ(later.size.x, 420.0f);
    EXPECT_EQ(later.size.y, 260.0f);
    EXPECT_EQ(MeterTable.columns[1].width, 420 - 8 - 80);
}

TEST_F(OverlayFrameTest, BackgroundAlphaFollowsOpacityAndTheHostStyleIsUntouched)
{
    struct Case { int32_t opacity; ImU32 background; };
    const Case cases[] = { { 100, OpaqueBackground }, { 50, Packed(0.2f, 0.2f, 0.2f, 0.5f) }, { 150, OpaqueBackground } };
    const std::vector<float> border_sizes = HostStyleBorderSizes();
    for (const Case& c : cases)
    {
        opacity = c.opacity;
        Frame();
        EXPECT_EQ(FilledRects(c.background).size(), 1u) << c.opacity;
    }
    for (int32_t value : { 0, -20 })
    {
        opacity = value;
        MeterTable.rows = { Row("PLD", "Alice", "1") };
        Frame();
        for (const HostRect& rect : HostWindowRects(OverlayWindowTitle))
            EXPECT_NE(rect.color & 0x00FFFFFF, OpaqueBackground & 0x00FFFFFF) << "a background at opacity " << value;
        EXPECT_FALSE(FilledRects(ImGui::GetColorU32(ImGuiCol_Border)).empty());  // window border, row frames
        EXPECT_TRUE(Drew("Alice"));
    }
    EXPECT_EQ(HostStyleBorderSizes(), border_sizes);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w, ImGuiStyle().Colors[ImGuiCol_WindowBg].w);
}

TEST_F(OverlayFrameTest, ZoneNameIsDrawnLiterally)
{
    ZoneName = "%d %s %%";
    Frame();
    EXPECT_TRUE(Drew("%d %s %%"));
}

TEST_F(OverlayFrameTest, ModeClickTurnsAnyOtherCountIntoNineFromTheNextFrame)
{
    struct Case { int32_t before; int32_t after; };
    for (const Case& c : { Case{ 3, 9 }, Case{ 9, 3 }, Case{ 5, 9 } })
    {
        SCOPED_TRACE(c.before);
        column_max = c.before;
        Frame();
        if (!Drew("Mode"))
        {
            ASSERT_TRUE(HostClickText(OverlayWindowTitle, "Preferences", [this] { Frame(); }));
        }
        ASSERT_TRUE(HostClickText(OverlayWindowTitle, "Mode", [this] { Frame(); }));
        EXPECT_EQ(column_max, c.after);
        // The frame of the click was drawn with the old count: its header still had "before" columns.
        const std::vector<float> offsets = HostWindowColumnOffsets(OverlayWindowTitle);
        EXPECT_EQ(offsets[3] == offsets[4], c.before < 4);
    }
}

TEST_F(OverlayFrameTest, StandardExceptionEndsTheFrameAndTheNextFrameDrawsNormally)
{
    ColorMap["PLD"] = ColorFromHex("FF0000");
    MeterTable.rows = { MeterRow{ "PLD" } };  // too few cells: reading the name fails
    MeterTable.maximum = 1.0f;
    column_max = 9;
    ImGui::NewFrame();
    testing::internal::CaptureStderr();
    DrawOverlayFrame();
    const std::string err = testing::internal::GetCapturedStderr();
    ImGuiContext& g = *ImGui::GetCurrentContext();
    EXPECT_EQ(g.CurrentWindow->Name, std::string(HostImplicitWindowName()));  // the overlay window was ended
    EXPECT_EQ(HostColorStackDepth(), 0);
    EXPECT_EQ(HostStyleVarStackDepth(), 0);
    EXPECT_TRUE(TableLock.try_lock());
    TableLock.unlock();
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(err.find('\n'), err.size() - 1);
    RenderHeadlessFrame();

    MeterTable.rows = { Row("PLD", "Alice", "1") };
    column_max = 3;
    Frame();
    EXPECT_EQ(FilledRects(IM_COL32(255, 0, 0, 255)).size(), 1u);
    EXPECT_TRUE(Drew("Alice"));
}

// The real module through the test host.
struct Dump
{
    std::vector<std::string> lines;
    explicit Dump(const std::string& out)
    {
        std::istringstream stream(out);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
    }
    // Lines of the n-th "find=text" step (0-based): true when it found the text.
    bool Found(const std::string& text, size_t n) const
    {
        size_t seen = 0;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            if (lines[i].rfind("text " + text + " ", 0) != 0)
                continue;
            if (seen++ == n)
                return lines[i] != "text " + text + " none";
            while (i + 1 < lines.size() && lines[i + 1].rfind("text " + text + " ", 0) == 0)
                ++i;
        }
        ADD_FAILURE() << "no find step " << n << " for " << text;
        return false;
    }
    size_t Count(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& line : lines)
            count += line.rfind(prefix, 0) == 0;
        return count;
    }
};

TEST(OverlayWindowThroughHost, WindowIsFoundByTitleWithItsFirstUseSizeAndKeepsItsPlace)
{
    HostDirectory dir;
    const HostRun run = dir.Run({ "init", "frames=1", "dump", "frames=5", "dump", "uninit", "unload" });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Dump dump(run.out);
    EXPECT_EQ(dump.Count("window 60 60 300 500 0"), 2u) << run.out.substr(0, 400);
    EXPECT_EQ(dump.Count("rect 60 79 360 560 333333FF"), 2u);  // the opaque background
}

TEST(OverlayWindowThroughHost, ModeClickSwitchesBetweenThreeAndNineColumnsFromTheNextFrame)
{
    HostDirectory dir;
    const HostRun run = dir.Run({ "init", "frames=1", "find=Death", "click=Preferences", "click=Mode", "find=Death",
                                  "frames=1", "find=Death", "click=Mode", "find=Death", "frames=1", "find=Death" });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Dump dump(run.out);
    EXPECT_EQ(dump.Count("click Mode ok"), 2u);
    EXPECT_FALSE(dump.Found("Death", 0));
    EXPECT_FALSE(dump.Found("Death", 1));  // the frame of the click still shows 3 columns
    EXPECT_TRUE(dump.Found("Death", 2));
    EXPECT_TRUE(dump.Found("Death", 3));
    EXPECT_FALSE(dump.Found("Death", 4));
}

TEST(OverlayWindowThroughHost, SliderAndPortFieldEditThroughInputEvents)
{
    HostDirectory dir;
    const HostRun run = dir.Run({ "init", "frames=1", "click=Preferences", "slide=Opacity:0.01", "frames=1", "dump",
                                  "slide=Opacity:0.5", "frames=1", "find=50", "dump",
                                  "click=10501", "key=End", "key=Backspace", "key=Backspace", "key=Backspace",
                                  "key=Backspace", "key=Backspace", "type=12a3.4", "frames=1", "find=123.4", "find=12a", "uninit" });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Dump dump(run.out);
    EXPECT_EQ(dump.Count("slide Opacity ok"), 2u);
    // Opacity 0: no background; then about half.
    EXPECT_EQ(dump.Count("rect 60 79 360 560 333333FF"), 0u);
    EXPECT_EQ(dump.Count("rect 60 79 360 560 33333300"), 0u);
    EXPECT_EQ(dump.Count("rect 60 79 360 560 3333337F") + dump.Count("rect 60 79 360 560 33333380"), 1u);
    EXPECT_TRUE(dump.Found("50", 0));
    // Letters are refused by the decimal filter.
    EXPECT_TRUE(dump.Found("123.4", 0));
    EXPECT_FALSE(dump.Found("12a", 0));
    // The edited buffer and opacity are what the module saves.
    const std::string saved = ReadFile(dir.file("mod.json"));
    EXPECT_NE(saved.find("\"websocket_port\" : \"123.4\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"opacity\" : 50"), std::string::npos) << saved;
}

TEST(OverlayWindowThroughHost, ModeClickOnALoadedFiveGivesNine)
{
    HostDirectory dir;
    WriteFile(dir.file("mod.json"), R"({ "column_max" : 5 })");
    const HostRun run = dir.Run({ "init", "frames=1", "find=Damage", "find=Swing", "click=Preferences", "click=Mode",
                                  "frames=1", "find=Death", "uninit" });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Dump dump(run.out);
    EXPECT_TRUE(dump.Found("Damage", 0));
    EXPECT_FALSE(dump.Found("Swing", 0));
    EXPECT_TRUE(dump.Found("Death", 0));
    EXPECT_NE(ReadFile(dir.file("mod.json")).find("\"column_max\" : 9"), std::string::npos);
}

TEST(OverlayWindowThroughHost, ClosedPanelChangesNothing)
{
    // Clicks where Mode and the slider's left end sit while the panel is open: with the panel
    // open they switch to nine columns and opacity 0; once it is closed again they do nothing.
    const std::vector<std::string> clicks = { "clickat=106,127", "clickat=92,147", "frames=1", "find=Death", "dump" };
    struct Case { std::vector<std::string> panel; bool changes; };
    const Case cases[] = { { { "click=Preferences" }, true }, { { "click=Preferences", "click=Preferences" }, false } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.changes);
        std::vector<std::string> steps = { "init", "frames=1" };
        steps.insert(steps.end(), c.panel.begin(), c.panel.end());
        steps.push_back("find=Mode");
        steps.insert(steps.end(), clicks.begin(), clicks.end());
        HostDirectory dir;
        const HostRun run = dir.Run(steps);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const Dump dump(run.out);
        EXPECT_EQ(dump.Found("Mode", 0), c.changes);
        EXPECT_EQ(dump.Found("Death", 0), c.changes);
        EXPECT_EQ(dump.Count("rect 60 79 360 560 333333FF"), c.changes ? 0u : 1u);
    }
}
} // namespace
