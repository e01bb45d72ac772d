// The overlay window and its Preferences panel: in-process frames for the zone line, the kept
// window state and the failure handling; the real module through the test host for clicks,
// the slider and the port field fed through input events.
#include "overlay_fixture.h"

#include "harness/harness_input.h"
#include "harness_compat/context_internals.h"
#include "settings/color_map.h"
#include "state/module_state.h"
#include "support/headless_context.h"
#include "support/host_output.h"
#include "support/host_process.h"
#include "view/overlay_window.h"

#include <imgui_internal.h>

#include <iterator>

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
    struct Case
    {
        int32_t opacity;
        ImU32 background;
    };
    const Case cases[] = { { 100, OpaqueBackground },
                           { 50, Packed(0.2f, 0.2f, 0.2f, 0.5f) },
                           { 150, OpaqueBackground } };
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
    struct Case
    {
        int32_t before;
        int32_t after;
    };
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

// The real module through the test host. Positions are read from the host's own findings, so
// that only the sizes the overlay sets are named in pixels.

// The colours of the quads that fill the window below its title bar: none when no background is drawn.
std::vector<std::string> BackgroundColors(const HostDump& dump)
{
    std::vector<std::string> colors;
    for (const HostQuad& quad : WindowBackground(dump))
        colors.push_back(quad.color);
    return colors;
}

TEST(OverlayWindowThroughHost, WindowIsFoundByTitleWithItsFirstUseSizeAndKeepsItsPlace)
{
    HostDirectory dir;
    const HostRun run = dir.Run({ "init", "frames=1", "dump", "frames=5", "dump", "uninit", "unload" });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const HostOutput output = ReadHostOutput(run.out);
    ASSERT_EQ(output.dumps.size(), 2u);
    for (const HostDump& dump : output.dumps)
    {
        ASSERT_TRUE(dump.window_found) << run.out.substr(0, 400);
        EXPECT_EQ(dump.window.Width(), 300.0f);
        EXPECT_EQ(dump.window.Height(), 500.0f);
        EXPECT_FALSE(dump.collapsed);
        EXPECT_EQ(BackgroundColors(dump), std::vector<std::string>{ "333333FF" });  // opaque at opacity 100
    }
    EXPECT_EQ(output.dumps[1].window, output.dumps[0].window);
}

TEST(OverlayWindowThroughHost, ModeClickSwitchesBetweenThreeAndNineColumnsFromTheNextFrame)
{
    // After each moment's steps, whether the header shows the ninth column.
    struct Moment
    {
        std::vector<std::string> steps;
        bool nine_columns;
        const char* what;
    };
    const Moment moments[] = {
        { { "init", "frames=1" }, false, "three columns at load" },
        { { "click=Preferences", "click=Mode" }, false, "the frame of the click still shows three" },
        { { "frames=1" }, true, "nine from the next frame" },
        { { "click=Mode" }, true, "the frame of the second click still shows nine" },
        { { "frames=1" }, false, "three again from the next frame" },
    };
    std::vector<std::string> steps;
    for (const Moment& moment : moments)
    {
        steps.insert(steps.end(), moment.steps.begin(), moment.steps.end());
        steps.push_back("find=Death");
    }
    HostDirectory dir;
    const HostRun run = dir.Run(steps);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(LinesStartingWith(run.out, "click Mode ok").size(), 2u);
    const std::vector<bool> shown = ReadHostOutput(run.out).FoundEach("Death");
    ASSERT_EQ(shown.size(), std::size(moments));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], moments[i].nine_columns) << moments[i].what;
}

TEST(OverlayWindowThroughHost, SliderAndPortFieldEditThroughInputEvents)
{
    HostDirectory dir;
    const HostRun run = dir.Run({ "init",          "frames=1",      "click=Preferences", "slide=Opacity:0.01",
                                  "frames=1",      "dump",          "slide=Opacity:0.5", "frames=1",
                                  "find=50",       "dump",          "click=10501",       "key=End",
                                  "key=Backspace", "key=Backspace", "key=Backspace",     "key=Backspace",
                                  "key=Backspace", "type=12a3.4",   "frames=1",          "find=123.4",
                                  "find=12a",      "uninit" });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const HostOutput output = ReadHostOutput(run.out);
    EXPECT_EQ(LinesStartingWith(run.out, "slide Opacity ok").size(), 2u);
    ASSERT_EQ(output.dumps.size(), 2u);
    // Opacity 0: no background at all; then about half.
    EXPECT_EQ(BackgroundColors(output.dumps[0]), std::vector<std::string>{});
    const std::vector<std::string> half = BackgroundColors(output.dumps[1]);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_TRUE(half[0] == "3333337F" || half[0] == "33333380") << half[0];
    EXPECT_TRUE(output.Found("50"));
    // Letters are refused by the decimal filter.
    EXPECT_TRUE(output.Found("123.4"));
    EXPECT_FALSE(output.Found("12a"));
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
    const HostOutput output = ReadHostOutput(run.out);
    EXPECT_TRUE(output.Found("Damage"));  // the fifth column
    EXPECT_FALSE(output.Found("Swing"));  // the sixth
    EXPECT_TRUE(output.Found("Death"));
    EXPECT_NE(ReadFile(dir.file("mod.json")).find("\"column_max\" : 9"), std::string::npos);
}

// Where the open panel has the Mode button and the Opacity slider's left end: the slider's frame
// is the quad that holds its value and ends left of its label.
struct PanelPlaces
{
    HostBox mode;
    HostBox slider;
};

PanelPlaces FindPanelPlaces()
{
    HostDirectory dir;
    const HostRun run =
        dir.Run({ "init", "frames=1", "click=Preferences", "find=Mode", "find=Opacity", "find=100", "dump", "uninit" });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const HostOutput output = ReadHostOutput(run.out);
    PanelPlaces places;
    const std::vector<HostBox> mode = output.PlacesOf("Mode"), label = output.PlacesOf("Opacity"),
                               value = output.PlacesOf("100");
    if (mode.empty() || label.empty() || value.empty() || output.dumps.empty())
    {
        ADD_FAILURE() << "the open panel is not where the host looked\n" << run.out;
        return places;
    }
    places.mode = mode.front();
    for (const HostQuad& quad : output.dumps.front().quads)
        if (!quad.glyph && quad.box.Contains(value.front()) && quad.box.x1 <= label.front().x0 &&
            quad.box.Width() > places.slider.Width())
            places.slider = quad.box;
    EXPECT_GT(places.slider.Width(), 0.0f) << "no slider frame\n" << run.out;
    return places;
}

TEST(OverlayWindowThroughHost, ClosedPanelChangesNothing)
{
    // Clicks where Mode and the slider's left end sit while the panel is open: with the panel
    // open they switch to nine columns and opacity 0; once it is closed again they do nothing.
    const PanelPlaces open = FindPanelPlaces();
    // Two pixels into the frame, left of any grab position: a click there sets the minimum.
    const HostBox slider_left_end = { open.slider.x0, open.slider.y0, open.slider.x0 + 4.0f, open.slider.y1 };
    const std::vector<std::string> clicks = { ClickAtCentre(open.mode), ClickAtCentre(slider_left_end), "frames=1",
                                              "find=Death", "dump" };
    struct Case
    {
        std::vector<std::string> panel;
        bool changes;
    };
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
        const HostOutput output = ReadHostOutput(run.out);
        ASSERT_EQ(output.dumps.size(), 1u);
        EXPECT_EQ(output.Found("Mode"), c.changes);
        EXPECT_EQ(output.Found("Death"), c.changes);
        EXPECT_EQ(BackgroundColors(output.dumps[0]),
                  c.changes ? std::vector<std::string>{} : std::vector<std::string>{ "333333FF" });
    }
}
}  // namespace
